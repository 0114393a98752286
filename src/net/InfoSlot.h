#pragma once
// The model store's slot of a type, named once in the model's header:
//
//     QB_INFO_SLOT(Notice, 4, "notice")
//     QB_INFO_SLOT(ModelList<UserHero>, 5, "userHeroList")
//
// The index is the slot's place in the store's record (InfoController::kSlotNames); a
// type without such a line has no slot, and the store reports it at run time.
#include <memory>
#include <vector>

// A stored list of models: every element is its own shared model.
template <typename M>
using ModelList = std::vector<std::shared_ptr<M>>;

template <typename T>
struct InfoSlot;  // left undefined: not a slot type

#define QB_INFO_SLOT(TYPE, INDEX, NAME)                            \
    template <>                                                    \
    struct InfoSlot<TYPE> {                                        \
        static constexpr int index = INDEX;                        \
        [[maybe_unused]] static constexpr const char* name = NAME; \
    };
