#include "collision_inspection.h"

#include <gtest/gtest.h>

namespace
{
SharedPointer<Engine::Actor> MakeActor(float i_x, float i_y, float i_z)
{
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    return SharedPointer<Engine::Actor>(new Engine::Actor("normal", D3DXVECTOR3(i_x, i_y, i_z), zero, zero,
        D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, -1.0f), 0.0f, "none.material", "none.mesh.bin", 1.0f));
}
}

TEST(Collision, OverlapIsStrictWithinHalfAnExtentOfTwoAndAHalf)
{
    struct Case
    {
        D3DXVECTOR3 a;
        D3DXVECTOR3 b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, true},
        {{0, 0, 0}, {2.5f, 0, 0}, false},
        {{0, 0, 0}, {-2.5f, 0, 0}, false},
        {{0, 0, 0}, {0, 0, 2.5f}, false},
        {{0, 0, 0}, {0, 0, -2.5f}, false},
        {{0, 0, 0}, {2.4f, 0, -2.4f}, true},
        {{0, 0, 0}, {0, 100, 0}, true},
        {{0, 0, 0}, {10, 0, 0}, false},
        // On the level's floor: a point inside a tile, and the edge where two tiles meet.
        {{1, 0, 4}, {0, 0, 5}, true},
        {{2.5f, 0, 0}, {0, 0, 0}, false},
        {{2.5f, 0, 0}, {5, 0, 0}, false},
        {{0, 0, 27.5f}, {0, 0, 30}, false},
        {{0, 0, 27.6f}, {0, 0, 30}, true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testing::Message() << "(" << testCase.a.x << ", " << testCase.a.y << ", " << testCase.a.z
                                        << ") against (" << testCase.b.x << ", " << testCase.b.y << ", " << testCase.b.z
                                        << ")");
        const SharedPointer<Engine::Actor> a = MakeActor(testCase.a.x, testCase.a.y, testCase.a.z);
        const SharedPointer<Engine::Actor> b = MakeActor(testCase.b.x, testCase.b.y, testCase.b.z);
        EXPECT_EQ(Collision::AreColliding(a, b), testCase.overlap);
        EXPECT_EQ(Collision::AreColliding(b, a), testCase.overlap) << "not symmetric";
    }
}

TEST(Collision, AnActorOverlapsItself)
{
    const SharedPointer<Engine::Actor> actor = MakeActor(3, 0, 7);
    EXPECT_TRUE(Collision::AreColliding(actor, actor));
}

TEST(Collision, TheRegistryHoldsOneReferencePerEntryUntilShutDown)
{
    EXPECT_TRUE(Collision::Initialize());
    EXPECT_TRUE(Collision::ShutDown()) << "an empty registry shuts down";
    const SharedPointer<Engine::Actor> actor = MakeActor(0, 0, 0);

    Collision::AddActor(actor);
    Collision::AddActor(actor);

    EXPECT_EQ(Collision::GetRegisteredActors().size(), 2u);
    EXPECT_EQ(actor.GetReferenceCount(), 3u);
    EXPECT_TRUE(Collision::ShutDown());
    EXPECT_TRUE(Collision::GetRegisteredActors().empty());
    EXPECT_EQ(actor.GetReferenceCount(), 1u);
    EXPECT_TRUE(Collision::ShutDown()) << "shutting down twice is fine";
}
