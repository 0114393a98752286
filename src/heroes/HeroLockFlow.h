#pragma once
// The hero detail popup's lock toggle without widgets: the lock the toggle shows against the
// stored one, and whether a back waits for a lock reply before the popup closes.
//
// A change is sent after a pause or at once on back; the popup closes when the server took
// it. A refused change gives the toggle its stored value back and lets it be tapped again,
// so a lock the server keeps refusing never keeps the player in the popup: the next back
// closes it.

class HeroLockFlow {
public:
    enum class Back { Close, SendLock };

    // Opened on a hero whose lock is stored as `stored`.
    void show(bool stored);
    // The toggle now shows `value`. True when a change is to be sent (after the pause): the
    // value differs from the stored one and the popup is not closing.
    bool toggle(bool value, bool stored);
    // A back: closes at once when nothing differs from the stored lock, else sends the
    // change first and closes on its reply. The toggle takes no taps from here on.
    Back back(bool stored);
    // The server took the change. True when the popup closes now (a back was waiting).
    bool accepted() const { return closing_; }
    // The server refused the change: the toggle shows the stored lock and takes taps again.
    void refused(bool stored);

    bool shown() const { return shown_; }
    bool closing() const { return closing_; }
    bool toggleEnabled() const { return !closing_; }

private:
    bool shown_ = false;
    bool closing_ = false;
};
