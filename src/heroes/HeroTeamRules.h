#pragma once
// The team rules without widgets: where each hero stands in the whole-team selector, and the
// bookkeeping of the teams tab's save (the edits kept per page until one request sends them,
// one request at a time, and what its reply must answer).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "net/UserHeroTeam.h"

class HeroTeamRules {
public:
    static constexpr int kPositions = 4;  // the leader and three members

    // The position (0-based) of the team's job roll that holds the hero, or -1.
    static int positionOf(const UserHeroTeam& team, int32_t userHeroId);
    // The job roll of a position: the leader at 0, then the members.
    static UserHeroTeam::JobRoll jobRollOf(int position) { return static_cast<UserHeroTeam::JobRoll>(position + 1); }

    // The whole-team selector's positions, by the owned heroes' ids (0: empty).
    class Positions {
    public:
        enum class Tap { Added, Removed, Full };
        // Every hero of the team at its roll's position (a hero listed twice keeps the first).
        void takeTeam(const UserHeroTeam& team);
        // A tap on a hero: out of its position when it holds one, else into the lowest empty
        // one (*position tells which); Full when every position is taken.
        Tap tap(int32_t userHeroId, int* position = nullptr);
        void clear() { ids_.fill(0); }
        // Heroes no longer shown (the filter hid them) lose their positions.
        void dropHidden(const std::function<bool(int32_t userHeroId)>& shown);
        int positionOf(int32_t userHeroId) const;
        int32_t at(int position) const { return ids_.at(static_cast<size_t>(position)); }
        int filled() const;
        // The team can be confirmed only with a leader.
        bool canConfirm() const { return ids_[0] != 0; }

    private:
        std::array<int32_t, kPositions> ids_{};
    };

    // The teams tab's save: edits kept by page index, the team edited last, and one request at
    // a time.
    struct SaveBook {
        std::map<int32_t, std::shared_ptr<UserHeroTeam>> editedTeams;  // by page index
        int32_t lastUpdatedTeamId = -1;                                // the next default team
        bool saving = false;

        void edited(int32_t pageIndex, std::shared_ptr<UserHeroTeam> team);
        bool pending() const { return !editedTeams.empty(); }
        // Starts a save; false while one runs (the second waits for the first).
        bool begin();
        // Whether a reply naming these teams answers the save: as many teams as were sent.
        bool answers(const std::vector<int32_t>& savedTeamIds) const { return savedTeamIds.size() == editedTeams.size(); }
        // The edits went through.
        void saved() { editedTeams.clear(); }
        // The save is over, whatever its outcome: the next one may start. After a refusal or
        // no answer the edits stay for it.
        void end() { saving = false; }
    };
};
