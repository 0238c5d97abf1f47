/*
 * Checks the sprites a level meter queues: a row of cells, as many as the level, and an optional
 * frame after them. The tests set the level, call Draw, and read the renderer's sprite list back
 * through Queued, which names each sprite by its texture and empties the list. Loading failures
 * are covered too, as they decide whether cells, frame or neither are left to draw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/SceneFixture.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "scenes/VolumeMeter.h"

namespace {

constexpr const char* CellImage = "data/img/vol_meter.png";
constexpr const char* FrameImage = "data/img/black.png";

struct Placed {
    int cell;  // -1: the frame
    float x, y;
};

class VolumeMeterTest : public SceneTest {
protected:
    void TearDown() override {
        // The meter is a local of the test body and is gone by now, so commands still queued for
        // it are dropped before the rest is torn down.
        renderer->ClearSprites();
        SceneTest::TearDown();
    }
    bool InitMeter(VolumeMeter& m, const char* frame) {
        const bool ok = m.Init(device, renderer.get(), bank.get(), &files, frame, CellImage, 32, 32, 10, 12);
        // Set even when Init failed; the tests of failed meters rely on Draw checking its images,
        // not its position.
        m.x = 483.f;
        m.y = 203.f;
        m.frameX = 480.f;
        m.frameY = 200.f;
        return ok;
    }
    std::vector<Placed> Queued(const VolumeMeter& m) {
        std::vector<Placed> out;
        // The walk starts behind spriteHead, which is a list head and not a sprite.
        for (SpriteCommand* s = renderer->spriteHead->next; s; s = s->next) {
            // -2 stays when the texture belongs to neither frame nor cells, and it matches no
            // wanted entry, so a foreign sprite fails the comparison.
            Placed p{-2, s->x, s->y};
            if (m.frame && s->texture == m.frame->GetAt(0)) p.cell = -1;
            for (int i = 0; m.cells && i < m.cells->count; ++i)
                if (s->texture == m.cells->items[i]) p.cell = i;
            EXPECT_EQ(s->colour, 0xFFFFFFFFu);
            EXPECT_EQ(s->layer, 0);
            out.push_back(p);
        }
        // Without this the next Draw in the same test would add to the sprites already counted.
        renderer->ClearSprites();
        return out;
    }
    static void Expect(const std::vector<Placed>& got, const std::vector<Placed>& want) {
        // A fatal failure leaves only this helper, so the loop below cannot index past the shorter
        // list, while the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].cell, want[i].cell);
            EXPECT_FLOAT_EQ(got[i].x, want[i].x);
            EXPECT_FLOAT_EQ(got[i].y, want[i].y);
        }
    }
};

TEST_F(VolumeMeterTest, ShowsOneCellPerLevelTwelvePixelsApart) {
    VolumeMeter meter;
    ASSERT_TRUE(InitMeter(meter, nullptr));
    ASSERT_EQ(meter.cells->count, 10);
    EXPECT_EQ(meter.frame, nullptr);
    const struct {
        int level;
        int shown;
    } levels[] = {{0, 0}, {1, 1}, {9, 9}, {10, 10}, {14, 10}};
    // Levels above the cell count are capped: 14 shows ten cells, the last at 483 + 12 * 9 = 591.
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        meter.level = l.level;
        meter.Draw();
        std::vector<Placed> want;
        for (int i = 0; i < l.shown; ++i) want.push_back({i, 483.f + 12.f * i, 203.f});
        Expect(Queued(meter), want);
    }
}

TEST_F(VolumeMeterTest, TheFrameComesAfterTheCellsEvenAtLevelZero) {
    VolumeMeter meter;
    ASSERT_TRUE(InitMeter(meter, FrameImage));
    ASSERT_NE(meter.frame, nullptr);
    meter.level = 2;
    meter.Draw();
    // List order matters here, because cells and frame share layer 0.
    Expect(Queued(meter), {{0, 483.f, 203.f}, {1, 495.f, 203.f}, {-1, 480.f, 200.f}});
    meter.level = 0;
    meter.Draw();
    Expect(Queued(meter), {{-1, 480.f, 200.f}});
}

TEST_F(VolumeMeterTest, AMeterThatIsNotSetUpDrawsNothing) {
    struct Case {
        const char* what;
        const char* hidden;
        const char* garbled;
        const char* frame;
        bool missingObject;
    };
    const Case cases[] = {
        {"never initialised", nullptr, nullptr, nullptr, false},
        {"no renderer or bank", nullptr, nullptr, nullptr, true},
        {"missing cell image", CellImage, nullptr, nullptr, false},
        {"spoiled cell image", nullptr, CellImage, nullptr, false},
        {"missing frame takes the cells with it", FrameImage, nullptr, FrameImage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's file set outlives a case, so the faults of the one before must be removed
        // first.
        files.hidden.clear();
        files.garbled.clear();
        if (c.hidden) files.hidden.insert(c.hidden);
        if (c.garbled) files.garbled.insert(c.garbled);
        VolumeMeter meter;
        if (c.missingObject) {
            EXPECT_FALSE(meter.Init(device, nullptr, nullptr, &files, nullptr, CellImage, 32, 32, 10, 12));
        } else if (c.hidden || c.garbled) {
            EXPECT_FALSE(InitMeter(meter, c.frame));
        }
        // The uninitialised case takes neither branch above and tests the pointers as constructed.
        EXPECT_EQ(meter.cells, nullptr);
        EXPECT_EQ(meter.frame, nullptr);
        meter.level = 5;
        meter.Draw();
        EXPECT_TRUE(Queued(meter).empty());
    }
    // A spoiled frame fails but keeps the cells, which still draw.
    files.hidden.clear();
    // Unlike a missing frame, which discards the cells, an unreadable one leaves them in place. A
    // false result from Init therefore does not mean that nothing will be drawn.
    files.garbled = {FrameImage};
    VolumeMeter meter;
    EXPECT_FALSE(InitMeter(meter, FrameImage));
    ASSERT_NE(meter.cells, nullptr);
    meter.level = 1;
    meter.Draw();
    Expect(Queued(meter), {{0, 483.f, 203.f}});
}

}  // namespace
