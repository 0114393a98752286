// The cut-scene graphs of the battle fixture's content. The damage groups run their effect
// trigger (when they have one) between their first and last hit, except in hero 4's skill,
// which opens with the skill's cut-in and runs its effects before the first hit.
#include "BattleFixture.h"

namespace qbtest {

const std::vector<std::pair<std::string, std::string>>& BattleFixture::cutSceneTrees() {
    static const std::vector<std::pair<std::string, std::string>> trees = {
        // Heroes: one hit.
        {"pcs_hero_normal", R"({"treeHead": 0, "multiTarget": false, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "children": [1]},
            {"kind": "PCSShowDamage", "psc_id": 1, "delay": 0.3, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
            {"kind": "PCSEnd", "psc_id": 2, "delay": 0.2, "parent": 1}]})"},
        // Heroes 1 and 2: three hits of 30, 30 and 40 per cent, the effects after the first.
        {"pcs_hero_skill_a", R"({"treeHead": 0, "multiTarget": true, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "delay": 0.5, "children": [1]},
            {"kind": "PCSShowDamage", "psc_id": 1, "delay": 0.2, "parent": 0, "children": [2], "weight": 0.3, "order": 1, "skill_id": 1},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "delay": 0.1, "parent": 1, "children": [3], "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 3, "delay": 0.2, "parent": 2, "children": [4], "weight": 0.3, "order": 2, "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 4, "delay": 0.2, "parent": 3, "children": [5], "weight": 0.4, "order": 3, "skill_id": 1},
            {"kind": "PCSEnd", "psc_id": 5, "delay": 0.3, "parent": 4}]})"},
        // Heroes 3 and 4: two groups of two hits, each with its effects between them.
        {"pcs_hero_skill_b", R"({"treeHead": 0, "multiTarget": true, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "children": [1]},
            {"kind": "PCSShowDamage", "psc_id": 1, "delay": 0.2, "parent": 0, "children": [2], "weight": 0.5, "order": 1, "skill_id": 1},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "parent": 1, "children": [3], "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 3, "delay": 0.2, "parent": 2, "children": [4], "weight": 0.5, "order": 2, "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 4, "delay": 0.4, "parent": 3, "children": [5], "weight": 0.5, "order": 1, "skill_id": 2},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 5, "parent": 4, "children": [6], "skill_id": 2},
            {"kind": "PCSShowDamage", "psc_id": 6, "delay": 0.2, "parent": 5, "children": [7], "weight": 0.5, "order": 2, "skill_id": 2},
            {"kind": "PCSEnd", "psc_id": 7, "parent": 6}]})"},
        // Hero 4: the cut-in, the effects, then two hits of half each.
        {"pcs_hero_skill_c", R"({"treeHead": 0, "multiTarget": true, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "children": [1]},
            {"kind": "PCSSkillMovie", "psc_id": 1, "parent": 0, "children": [2]},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "delay": 0.1, "parent": 1, "children": [3], "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 3, "delay": 0.2, "parent": 2, "children": [4], "weight": 0.5, "order": 1, "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 4, "delay": 0.2, "parent": 3, "children": [5], "weight": 0.5, "order": 2, "skill_id": 1},
            {"kind": "PCSEnd", "psc_id": 5, "delay": 0.2, "parent": 4}]})"},
        // Enemies: one hit after a run-up.
        {"pcs_enemy_normal", R"({"treeHead": 0, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "delay": 0.2, "children": [1]},
            {"kind": "PCSShowDamage", "psc_id": 1, "delay": 0.4, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
            {"kind": "PCSEnd", "psc_id": 2, "parent": 1}]})"},
        // Enemy skill 7: two hits with the effects between them.
        {"pcs_enemy_skill_7", R"({"treeHead": 0, "nodes": [
            {"kind": "PCSStart", "psc_id": 0, "delay": 0.3, "children": [1]},
            {"kind": "PCSShowDamage", "psc_id": 1, "delay": 0.3, "parent": 0, "children": [2], "weight": 0.5, "order": 1, "skill_id": 1},
            {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "delay": 0.2, "parent": 1, "children": [3], "skill_id": 1},
            {"kind": "PCSShowDamage", "psc_id": 3, "delay": 0.3, "parent": 2, "children": [4], "weight": 0.5, "order": 2, "skill_id": 1},
            {"kind": "PCSEnd", "psc_id": 4, "delay": 0.5, "parent": 3}]})"},
    };
    return trees;
}

}  // namespace qbtest
