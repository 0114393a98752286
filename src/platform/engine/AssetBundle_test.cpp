// The bundle container: every asset kind written and read back, damaged files refused,
// unloading, and the asynchronous paths.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Files.h"
#include "platform/engine/Skybox.h"
#include "platform/engine/Workers.h"

using namespace engine;

namespace {

// Supplies the sample assets and the temporary bundle file the tests share. Tests turn the writer
// from everyKind() into bytes, open them whole or damaged, and compare the records with literals,
// so a value changed here must be changed in the tests too.
class BundleTest : public qbtest::EngineTest {
protected:
    static AtlasAsset atlas() {
        AtlasAsset a;
        // everyKind() names this atlas as the one CommonAtlas.prefab carries, so both must stay
        // equal for the template to find its atlas.
        a.name = "CommonAtlas";
        a.textureName = "CommonAtlas_tex";
        a.textureWidth = 1024;
        a.textureHeight = 512;
        a.sprites.push_back({"Icon001", 0, 0, 64, 64});
        // After the size come the borders left, right, top, bottom, then the paddings in the same
        // order: borderRight is 12 and paddingBottom is 4, as the read-back test expects. Icon001
        // gives none, so its own stay 0.
        a.sprites.push_back({"BtnBlue001_normal", 64, 0, 120, 40, 10, 12, 8, 8, 1, 2, 3, 4});
        return a;
    }
    static SkeletonDataAsset skeleton() {
        SkeletonDataAsset s;
        s.name = "#npc_001-spine";
        s.width = 210.5f;
        s.height = 340;
        // Parents stand before their children: head points to index 1 (body), body to 0 (root),
        // and root has -1 for no parent.
        s.bones = {{"root", -1, 0, 0, 0, 1, 1}, {"body", 0, 1.5f, 20, 90, 1, 1}, {"head", 1, 0, 30, 0, 0.5f, 0.5f}};
        s.skins = {"default", "gold"};
        s.animations.push_back({"idle", 1.25f, {}});
        // Events stay in time order, 0.4 before 0.75, both within the 0.8 seconds of the
        // animation.
        s.animations.push_back({"attack", 0.8f, {{"hit", 0.4f, 3, 1.5f, "slash"}, {"end", 0.75f, 0, 0, ""}}});
        return s;
    }
    // A bundle holding one asset of every kind.
    static AssetBundleWriter everyKind() {
        // The order counts: allAssetNames() is compared with it, byte 30 of the file lies in this
        // first name, and the last byte belongs to the material added last. The checks are EXPECT
        // because ASSERT macros need a function returning void.
        AssetBundleWriter w;
        EXPECT_TRUE(w.addText("notes", "line one\nline two, \xe4\xb8\xad"));
        EXPECT_TRUE(w.addAudioClip("#sfx_0001", 0.75f, 22050, 1));
        EXPECT_TRUE(w.addTexture("portrait_256", 256, 512));
        EXPECT_TRUE(w.add(atlas()));
        EXPECT_TRUE(w.addTemplate("CommonAtlas.prefab", "AtlasHolder", "CommonAtlas"));
        EXPECT_TRUE(w.addParticleEffect("#gfx_0127", 2.5f, true, "Template_GFX_0127"));
        EXPECT_TRUE(w.add(skeleton()));
        MaterialAsset sky;
        sky.name = "#skyView-detail";
        sky.shader = "Mobile/Skybox";
        sky.mainTexture = "sky_front";
        EXPECT_TRUE(w.add(sky));
        return w;
    }
    std::string writeBundle(const files::Bytes& bytes) {
        // EveryKindIsWrittenAndReadBack expects this file name from name(), which gives the last
        // part of the path.
        std::string path = files::combine(tempDir(), "bundle.qbab");
        EXPECT_TRUE(files::writeAllBytes(path, bytes));
        return path;
    }
};

TEST_F(BundleTest, EveryKindIsWrittenAndReadBack) {
    std::string path = writeBundle(everyKind().toBytes());
    auto b = AssetBundle::loadFromFile(path);
    ASSERT_NE(b, nullptr) << logs.dump();
    EXPECT_EQ(b->name(), "bundle.qbab");
    EXPECT_EQ(b->allAssetNames(), (std::vector<std::string>{"notes", "#sfx_0001", "portrait_256", "CommonAtlas",
                                                            "CommonAtlas.prefab", "#gfx_0127", "#npc_001-spine",
                                                            "#skyView-detail"}));

    auto text = b->loadAsset<TextAsset>("notes");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "line one\nline two, \xe4\xb8\xad");

    auto clip = b->loadAsset<AudioClipAsset>("#sfx_0001");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "#sfx_0001");
    EXPECT_FLOAT_EQ(clip->length, 0.75f);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->channels, 1);

    auto tex = b->loadAsset<TextureAsset>("portrait_256");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 256);
    EXPECT_EQ(tex->height, 512);

    auto at = b->loadAsset<AtlasAsset>("CommonAtlas");
    ASSERT_TRUE(at);
    EXPECT_EQ(at->textureName, "CommonAtlas_tex");
    EXPECT_EQ(at->textureWidth, 1024);
    ASSERT_EQ(at->sprites.size(), 2u);
    const AtlasSpriteRecord* btn = at->findSprite("BtnBlue001_normal");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->width, 120);
    EXPECT_EQ(btn->borderRight, 12);
    EXPECT_EQ(btn->paddingBottom, 4);

    auto tpl = b->loadAsset<TemplateAsset>("CommonAtlas.prefab");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->factory, "AtlasHolder");
    EXPECT_EQ(tpl->atlas, at);  // the carried atlas is the bundle's own record

    auto fx = b->loadAsset<ParticleEffectAsset>("#gfx_0127");
    ASSERT_TRUE(fx);
    EXPECT_FLOAT_EQ(fx->duration, 2.5f);
    EXPECT_TRUE(fx->looping);
    EXPECT_EQ(fx->factory, "Template_GFX_0127");

    auto sk = b->loadAsset<SkeletonDataAsset>("#npc_001-spine");
    ASSERT_TRUE(sk);
    EXPECT_FLOAT_EQ(sk->width, 210.5f);
    ASSERT_EQ(sk->bones.size(), 3u);
    EXPECT_EQ(sk->bones[2].name, "head");
    EXPECT_EQ(sk->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(sk->bones[1].rotation, 90);
    EXPECT_EQ(sk->skins, (std::vector<std::string>{"default", "gold"}));
    const SkeletonAnimationRecord* attack = sk->findAnimation("attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FLOAT_EQ(attack->duration, 0.8f);
    ASSERT_EQ(attack->events.size(), 2u);
    EXPECT_EQ(attack->events[0].name, "hit");
    EXPECT_FLOAT_EQ(attack->events[0].time, 0.4f);
    EXPECT_EQ(attack->events[0].intValue, 3);
    EXPECT_EQ(attack->events[0].stringValue, "slash");

    auto mat = b->loadAsset<MaterialAsset>("#skyView-detail");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader, "Mobile/Skybox");
    EXPECT_EQ(mat->mainTexture, "sky_front");
    auto made = Skybox::materialOf(*mat);
    EXPECT_EQ(made->name(), "#skyView-detail");
    EXPECT_EQ(made->mainTexture(), "sky_front");

    EXPECT_EQ(logs.countLevel(LogLevel::Error), 0) << logs.dump();
}

TEST_F(BundleTest, WrongKindOrMissingNameGivesNone) {
    auto b = AssetBundle::loadFromMemory(everyKind().toBytes());
    ASSERT_TRUE(b);
    // The name exists but holds an AudioClip. Finding nothing is an ordinary answer, so neither
    // this nor the missing name may log an error.
    EXPECT_EQ(b->loadAsset("#sfx_0001", AssetKind::Texture), nullptr);
    EXPECT_EQ(b->loadAsset<TextureAsset>("nope"), nullptr);
    // The same record comes back on a second load.
    EXPECT_EQ(b->loadAsset<AudioClipAsset>("#sfx_0001"), b->loadAsset<AudioClipAsset>("#sfx_0001"));
    EXPECT_EQ(logs.countLevel(LogLevel::Error), 0);
}

TEST_F(BundleTest, EveryTruncationIsRefusedWithALoggedError) {
    files::Bytes good = everyKind().toBytes();
    // Starts with an empty file and stops one byte short of the whole, so the cut falls in the
    // header, the table and the payloads in turn.
    for (size_t len = 0; len < good.size(); ++len) {
        // Cleared each round so that the count below covers this length alone: one refusal, one
        // log line.
        logs.clear();
        files::Bytes cut(good.begin(), good.begin() + long(len));
        std::string error;
        EXPECT_EQ(AssetBundle::loadFromMemory(cut, "cut", &error), nullptr) << len;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(logs.count("refused", LogLevel::Error), 1) << len;
    }
}

TEST_F(BundleTest, EveryFlippedByteIsRefused) {
    files::Bytes good = everyKind().toBytes();
    for (size_t i = 0; i < good.size(); ++i) {
        files::Bytes bad = good;
        // XOR with a value other than 0 changes the byte whatever it held. The loop also reaches
        // the reserved field, which has to be 0.
        bad[i] ^= 0x5A;
        EXPECT_EQ(AssetBundle::loadFromMemory(bad, "flipped"), nullptr) << "byte " << i;
    }
    // The log is not cleared in the loop, so it holds one refusal per byte of the file.
    EXPECT_EQ(logs.count("refused", LogLevel::Error), int(good.size()));
}

TEST_F(BundleTest, DamagedFilesNameTheirFault) {
    files::Bytes good = everyKind().toBytes();
    // Each case breaks one thing in a fresh copy and names a fragment of the error it must give.
    // Version 9 goes into the low byte of the u16 at offset 4. Byte 30 is the last letter of the
    // first name: 20 header bytes, 4 for the count, 2 for the name length, then "notes" at 26 to
    // 30. The last byte is payload, covered by its entry's own CRC. An added byte means the
    // payloads no longer fill the file exactly.
    struct Case {
        const char* what;
        std::function<void(files::Bytes&)> damage;
        const char* message;
    } cases[] = {
        {"magic", [](files::Bytes& b) { b[0] = 'X'; }, "bad magic"},
        {"version", [](files::Bytes& b) { b[4] = 9; }, "unsupported version 9"},
        {"table", [](files::Bytes& b) { b[30] ^= 1; }, "asset table checksum"},
        {"payload", [](files::Bytes& b) { b.back() ^= 1; }, "checksum mismatch"},
        {"extra bytes", [](files::Bytes& b) { b.push_back(0); }, "does not match the table"},
    };
    for (auto& c : cases) {
        logs.clear();
        files::Bytes bad = good;
        c.damage(bad);
        EXPECT_EQ(AssetBundle::loadFromMemory(bad, "damaged"), nullptr) << c.what;
        EXPECT_TRUE(logs.contains(c.message, LogLevel::Error)) << c.what << ": " << logs.dump();
    }
    // A missing file is refused the same way.
    logs.clear();
    EXPECT_EQ(AssetBundle::loadFromFile(files::combine(tempDir(), "absent")), nullptr);
    EXPECT_TRUE(logs.contains("Could not find file", LogLevel::Error));
}

TEST_F(BundleTest, APayloadThatDoesNotDecodeIsRefusedWhenLoaded) {
    AssetBundleWriter w;
    // A valid checksum over an atlas whose sprite count claims four billion sprites.
    w.addRaw("huge", AssetKind::Atlas, {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    // A skeleton whose bone names a parent that comes after it.
    AssetBundleWriter tmp;
    SkeletonDataAsset s = skeleton();
    // Root now points forward to head, which descends from it, so following the parents would go
    // round: 0, 2, 1, 0.
    s.bones[0].parent = 2;
    tmp.add(s);
    files::Bytes skel = tmp.toBytes();
    // Offset 12 holds the table size as a little-endian u32. Each byte is widened before its
    // shift, since a byte moved 24 bits as an int could reach the sign bit.
    size_t tableSize = size_t(skel[12]) | size_t(skel[13]) << 8 | size_t(skel[14]) << 16 | size_t(skel[15]) << 24;
    // With a single asset, all that follows the header and the table is the skeleton's payload.
    // Packed again it has a matching checksum, so only decoding can refuse it.
    w.addRaw("loop", AssetKind::SkeletonData, files::Bytes(skel.begin() + long(20 + tableSize), skel.end()));
    // A texture needs two i32, 8 bytes; this payload has 3.
    w.addRaw("short", AssetKind::Texture, {1, 0, 0});
    w.addTexture("fine", 4, 4);
    auto b = AssetBundle::loadFromMemory(w.toBytes());
    // Opening succeeds, because it checks checksums and bounds; a payload is decoded only when its
    // asset is loaded.
    ASSERT_TRUE(b);
    for (auto [name, kind] : {std::pair{"huge", AssetKind::Atlas}, {"loop", AssetKind::SkeletonData},
                              {"short", AssetKind::Texture}}) {
        logs.clear();
        EXPECT_EQ(b->loadAsset(name, kind), nullptr) << name;
        EXPECT_TRUE(logs.contains("does not decode", LogLevel::Error)) << name;
    }
    EXPECT_TRUE(b->loadAsset<TextureAsset>("fine"));
    // Three of the four entries do not decode and are left out without failing the call.
    EXPECT_EQ(b->loadAllAssets().size(), 1u);
}

TEST_F(BundleTest, UnloadKeepsLoadedRecordsUnlessAskedToDropThem) {
    auto b = AssetBundle::loadFromMemory(everyKind().toBytes(), "first");
    auto b2 = AssetBundle::loadFromMemory(everyKind().toBytes(), "second");
    ASSERT_TRUE(b && b2);
    EXPECT_EQ(AssetBundle::getAllLoadedAssetBundles().size(), 2u);
    auto clip = b->loadAsset<AudioClipAsset>("#sfx_0001");
    b->unload(false);
    EXPECT_TRUE(b->isUnloaded());
    EXPECT_FLOAT_EQ(clip->length, 0.75f);
    EXPECT_FALSE(clip->unloaded);
    // The record was loaded before and clip still holds it, yet a closed bundle does not hand it
    // out again.
    EXPECT_EQ(b->loadAsset<AudioClipAsset>("#sfx_0001"), nullptr);
    EXPECT_TRUE(logs.contains("is unloaded", LogLevel::Error));
    auto loaded = AssetBundle::getAllLoadedAssetBundles();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->name(), "second");

    auto tex = b2->loadAsset<TextureAsset>("portrait_256");
    b2->unload(true);
    // Marked, not freed: tex shares ownership, so the record can still be read.
    EXPECT_TRUE(tex->unloaded);
    EXPECT_TRUE(AssetBundle::getAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, AsyncOpenAndLoadFinishOnTheMainThread) {
    std::string path = writeBundle(everyKind().toBytes());
    auto req = AssetBundle::loadFromFileAsync(path);
    Workers::waitIdle();          // the file has been read on a worker
    EXPECT_FALSE(req->isDone());  // but the request finishes in the next frame
    step();
    ASSERT_TRUE(req->isDone());
    EXPECT_FLOAT_EQ(req->progress(), 1);
    ASSERT_TRUE(req->bundle());

    auto load = req->bundle()->loadAssetAsync("#gfx_0127", AssetKind::ParticleEffect);
    // The bundle is already open, but the request still waits for the next frame.
    EXPECT_FALSE(load->isDone());
    step();
    ASSERT_TRUE(load->isDone());
    ASSERT_TRUE(load->assetAs<ParticleEffectAsset>());
    EXPECT_FLOAT_EQ(load->assetAs<ParticleEffectAsset>()->duration, 2.5f);

    auto wrongKind = req->bundle()->loadAssetAsync("#gfx_0127", AssetKind::Texture);
    step();
    // A request that finds nothing still finishes, so callers must test asset() as well as
    // isDone().
    EXPECT_TRUE(wrongKind->isDone());
    EXPECT_EQ(wrongKind->asset(), nullptr);
}

TEST_F(BundleTest, AsyncOpenOfADamagedFileFinishesWithoutABundle) {
    files::Bytes bad = everyKind().toBytes();
    bad.resize(bad.size() / 2);
    auto req = AssetBundle::loadFromFileAsync(writeBundle(bad));
    Workers::waitIdle();
    step();
    // Failure ends the request too, so code waiting for isDone() does not wait forever; error()
    // has the reason.
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(req->bundle(), nullptr);
    EXPECT_FALSE(req->error().empty());
    EXPECT_TRUE(logs.contains("refused", LogLevel::Error));
}

TEST_F(BundleTest, WriterRefusesDuplicateAndEmptyNames) {
    AssetBundleWriter w;
    EXPECT_TRUE(w.addTexture("a", 1, 1));
    // Names are unique across kinds, so a clip cannot take a texture's name.
    EXPECT_FALSE(w.addAudioClip("a", 1));
    EXPECT_FALSE(w.addText("", "x"));
    EXPECT_EQ(w.size(), 1u);
    EXPECT_EQ(logs.countLevel(LogLevel::Error), 2);
}

}  // namespace
