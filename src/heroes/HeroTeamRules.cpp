/*
 * Maps a team's job rolls to fixed positions, changes those positions by tap or by filter, and
 * holds edits that wait for a save. The positions are one array of ids in which 0 marks an empty
 * place, so a removal leaves a gap and the other heroes do not shift. The save side is a map by
 * page plus a flag that begin() sets and end() clears.
 */
#include "heroes/HeroTeamRules.h"

#include "net/UserHero.h"

int HeroTeamRules::positionOf(const UserHeroTeam& team, int32_t userHeroId) {
    for (int p = 0; p < kPositions; ++p) {
        auto it = team.teamHeroDict.find(jobRollOf(p));
        if (it != team.teamHeroDict.end() && it->second && it->second->userHeroId == userHeroId) return p;
    }
    return -1;
}

void HeroTeamRules::Positions::takeTeam(const UserHeroTeam& team) {
    clear();
    for (int p = 0; p < kPositions; ++p) {
        auto it = team.teamHeroDict.find(jobRollOf(p));
        if (it == team.teamHeroDict.end() || !it->second || it->second->userHeroId == 0) continue;
        // This searches ids_ while the loop is still filling it, so rolls holding 5, 5, 7 give {5,
        // 0, 7, 0}.
        if (positionOf(it->second->userHeroId) >= 0) continue;
        ids_[static_cast<size_t>(p)] = it->second->userHeroId;
    }
}

HeroTeamRules::Positions::Tap HeroTeamRules::Positions::tap(int32_t userHeroId, int* position) {
    const int held = positionOf(userHeroId);
    if (held >= 0) {
        ids_[static_cast<size_t>(held)] = 0;
        if (position) *position = held;
        return Tap::Removed;
    }
    for (int p = 0; p < kPositions; ++p)
        if (ids_[static_cast<size_t>(p)] == 0) {
            ids_[static_cast<size_t>(p)] = userHeroId;
            if (position) *position = p;
            return Tap::Added;
        }
    if (position) *position = -1;
    return Tap::Full;
}

// An empty function counts as showing nothing, so it clears every position.
void HeroTeamRules::Positions::dropHidden(const std::function<bool(int32_t)>& shown) {
    for (int32_t& id : ids_)
        if (id != 0 && (!shown || !shown(id))) id = 0;
}

int HeroTeamRules::Positions::positionOf(int32_t userHeroId) const {
    // Without this, a search for 0 would match the first gap.
    if (userHeroId == 0) return -1;
    for (int p = 0; p < kPositions; ++p)
        if (ids_[static_cast<size_t>(p)] == userHeroId) return p;
    return -1;
}

int HeroTeamRules::Positions::filled() const {
    int n = 0;
    for (int32_t id : ids_)
        if (id != 0) ++n;
    return n;
}

void HeroTeamRules::SaveBook::edited(int32_t pageIndex, std::shared_ptr<UserHeroTeam> team) {
    if (!team) return;
    // Read before the move below, which leaves team null.
    lastUpdatedTeamId = team->team_id;
    editedTeams[pageIndex] = std::move(team);
}

bool HeroTeamRules::SaveBook::begin() {
    if (saving) return false;
    saving = true;
    return true;
}
