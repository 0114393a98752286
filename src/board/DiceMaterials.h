/*
 * The constructor creates the full set of materials by name, and applyTo assigns them to a die's
 * separate per-element fields. The two halves are tied together only by array index, so a change
 * to the element order must be made in both.
 */
#pragma once
// The dice's element materials (plain, virtual, multi-element, chest), made once and shared
// by every die that is given them.
#include <string>

#include "board/Dice.h"
#include "platform/engine/Material.h"

struct DiceMaterials {
    engine::MaterialPtr plain[5], virt[5], multi[5], chest, chestVirtual;  // Fire, Water, Wood, Thunder, Heart

    DiceMaterials() {
        // This order fixes what each index means in applyTo: i = 3 yields ThunderMaterial,
        // Thunder_Virtual_Material and Thunder_Multi_Material, which land in the die's three
        // Thunder fields. Swapping two names would compile and silently give dice the wrong
        // element's look.
        const char* names[] = {"Fire", "Water", "Wood", "Thunder", "Heart"};
        for (int i = 0; i < 5; ++i) {
            plain[i] = engine::Material::create(std::string(names[i]) + "Material");
            virt[i] = engine::Material::create(std::string(names[i]) + "_Virtual_Material");
            multi[i] = engine::Material::create(std::string(names[i]) + "_Multi_Material");
        }
        // The chest has no multi-element variant, so it stays outside the indexed arrays.
        chest = engine::Material::create("ChestBoxMaterial");
        chestVirtual = engine::Material::create("ChestBox_Virtual_Material");
    }

    // Creates nothing itself, so dice served by the same object receive the same materials.
    void applyTo(Dice& d) const {
        d.FireMaterial = plain[0];
        d.WaterMaterial = plain[1];
        d.WoodMaterial = plain[2];
        d.ThunderMaterial = plain[3];
        d.HeartMaterial = plain[4];
        d.Fire_Virtual_Material = virt[0];
        d.Water_Virtual_Material = virt[1];
        d.Wood_Virtual_Material = virt[2];
        d.Thunder_Virtual_Material = virt[3];
        d.Heart_Virtual_Material = virt[4];
        d.Fire_Multi_Material = multi[0];
        d.Water_Multi_Material = multi[1];
        d.Wood_Multi_Material = multi[2];
        d.Thunder_Multi_Material = multi[3];
        d.Heart_Multi_Material = multi[4];
        d.ChestBoxMaterial = chest;
        d.ChestBox_Virtual_Material = chestVirtual;
    }
};
