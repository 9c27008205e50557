// The actor's placement, orientation and controller; nothing is loaded here.
#include "engine/actor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);

Engine::Actor MakeActor(const char* i_typeName, D3DXVECTOR3 i_position, float i_angle)
{
    return Engine::Actor(i_typeName, i_position, D3DXVECTOR3(1.0f, 2.0f, 3.0f), D3DXVECTOR3(4.0f, 5.0f, 6.0f), up,
        D3DXVECTOR3(0.0f, 0.0f, 1.0f), i_angle, "data/character.material", "data/character.mesh.bin", 2.5f);
}

D3DXVECTOR3 Transform(D3DXVECTOR3 i_point, const D3DXMATRIX& i_matrix)
{
    D3DXVECTOR3 result;
    D3DXVec3TransformCoord(&result, &i_point, &i_matrix);
    return result;
}

class CountingController : public Engine::ActorController
{
public:
    void Update(Engine::Actor& i_actor) override
    {
        ++m_updates;
        m_pLastActor = &i_actor;
    }
    int m_updates = 0;
    Engine::Actor* m_pLastActor = nullptr;
};
}

TEST(Actor, ModelToWorldTurnsAboutYThenMoves)
{
    const struct
    {
        float angle;
        D3DXVECTOR3 position;
        D3DXVECTOR3 modelPoint;
        D3DXVECTOR3 expected;
    } cases[] = {
        // The player: 180 degrees about +y maps (x, y, z) to (-x, y, -z).
        {180.0f, D3DXVECTOR3(0.0f, 0.0f, -10.0f), D3DXVECTOR3(1.0f, 2.0f, 3.0f), D3DXVECTOR3(-1.0f, 2.0f, -13.0f)},
        {180.0f, D3DXVECTOR3(5.0f, 0.5f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, 1.0f), D3DXVECTOR3(5.0f, 0.5f, -1.0f)},
        {0.0f, D3DXVECTOR3(5.0f, 0.0f, 5.0f), D3DXVECTOR3(1.0f, 2.0f, 3.0f), D3DXVECTOR3(6.0f, 2.0f, 8.0f)},
        // Left-handed: a quarter turn about +y takes +x to -z.
        {90.0f, zero, D3DXVECTOR3(1.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 0.0f, -1.0f)},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.angle);
        Engine::Actor actor = MakeActor("player", testCase.position, testCase.angle);
        const D3DXVECTOR3 result = Transform(testCase.modelPoint, actor.GetModelToWorld());
        EXPECT_NEAR(result.x, testCase.expected.x, 1e-5f);
        EXPECT_NEAR(result.y, testCase.expected.y, 1e-5f);
        EXPECT_NEAR(result.z, testCase.expected.z, 1e-5f);
    }
}

TEST(Actor, ANewAngleReachesTheOrientationAtTheNextModelToWorld)
{
    Engine::Actor actor = MakeActor("player", zero, 180.0f);
    const D3DXQUATERNION halfTurn = actor.GetOrientation();
    EXPECT_NEAR(halfTurn.y, 1.0f, 1e-6f);
    EXPECT_NEAR(halfTurn.w, 0.0f, 1e-6f);

    actor.SetRotationAngle(0.0f);
    EXPECT_EQ(actor.GetRotationAngle(), 0.0f);
    EXPECT_EQ(actor.GetOrientation().y, halfTurn.y) << "the stored orientation is only recomputed when drawn";
    actor.GetModelToWorld();
    EXPECT_NEAR(actor.GetOrientation().y, 0.0f, 1e-6f);
    EXPECT_NEAR(actor.GetOrientation().w, 1.0f, 1e-6f);
}

TEST(Actor, RunsItsControllerAndKeepsItAgainstANullOne)
{
    Engine::Actor actor = MakeActor("slow", zero, 0.0f);
    actor.Update();  // no controller: nothing happens

    CountingController controller;
    actor.SetController(&controller);
    actor.Update();
    EXPECT_EQ(controller.m_updates, 1);
    EXPECT_EQ(controller.m_pLastActor, &actor);

    actor.SetController(nullptr);
    actor.Update();
    EXPECT_EQ(controller.m_updates, 2);
}

TEST(Actor, KeepsWhatItWasBuiltWith)
{
    static const char typeName[] = "endLevel";
    Engine::Actor actor = MakeActor(typeName, D3DXVECTOR3(1.0f, 0.0f, 2.0f), 45.0f);
    EXPECT_EQ(actor.GetTypeName(), typeName) << "the caller's pointer, not a copy";
    EXPECT_EQ(actor.GetPosition(), D3DXVECTOR3(1.0f, 0.0f, 2.0f));
    EXPECT_EQ(actor.GetSpareVector1(), D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(actor.GetSpareVector2(), D3DXVECTOR3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(actor.GetDirection(), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(actor.GetRotationAngle(), 45.0f);
    EXPECT_EQ(actor.GetSpeed(), 2.5f);
    EXPECT_FALSE(actor.IsActive());
    EXPECT_FALSE(actor.GetSpareFlag());

    actor.SetActive(true);
    actor.SetSpeed(5.0f);
    actor.SetPosition(D3DXVECTOR3(0.0f, 0.0f, 7.0f));
    EXPECT_TRUE(actor.IsActive());
    EXPECT_EQ(actor.GetSpeed(), 5.0f);
    EXPECT_EQ(actor.GetPosition(), D3DXVECTOR3(0.0f, 0.0f, 7.0f));
}
