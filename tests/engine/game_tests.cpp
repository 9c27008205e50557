#include "game_inspection.h"

#include "controllers.h"

#include "collision_inspection.h"
#include "engine/graphics.h"
#include "engine/time.h"
#include "engine/usersettings.h"

#include <port_testing.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <string>

// The level is built once per process, as the game does, and every test runs
// in a process of its own; each test puts the player and the tiles where it
// needs them.
class GameTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        PortTest::SetPerformanceFrequency(countsPerSecond);
        PortTest::SetPerformanceCounter(0);
        ASSERT_TRUE(Graphics::Initialize(NULL));
        Collision::Initialize();
        Game::Initialize();
        // Each test's set-up puts the player back; these are the level's own values.
        s_playerAngleAtStart = Player().GetRotationAngle();
        s_playerSpeedAtStart = Player().GetSpeed();
    }
    static void TearDownTestSuite()
    {
        Collision::ShutDown();
        Graphics::ShutDown();
        PortTest::ResetAll();
    }
    void SetUp() override
    {
        PlaceTheLevel();
        SetFrameSeconds(0.0);
    }
    static void PlaceTheLevel()
    {
        PortTest::ReleaseScriptedInput();
        // Scripted input: every key up until a test presses one.
        PortTest::SetKeyDown('W', false);
        for (size_t i = 0; i < Game::GetActors().size(); ++i)
        {
            Game::GetActors()[i]->SetActive(false);
        }
        Player().SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        Player().SetSpeed(2.5f);
        Player().SetRotationAngle(180.0f);
    }

    static Engine::Actor& Player() { return *Game::GetActors()[0]; }

    // The next updates read this frame time.
    static void SetFrameSeconds(double i_seconds)
    {
        Time::MarkFrameStart();
        PortTest::StepPerformanceCounter(static_cast<LONGLONG>(i_seconds * countsPerSecond));
        Time::MarkFrameStart();
    }

    static bool Update()
    {
        bool quit = false;
        Game::Update(&quit);
        return quit;
    }

    // F1 held until the game's debug toggle is on (one or two updates), then released.
    static void TurnDebugLinesOn()
    {
        PortTest::SetKeyDown(VK_F1, true);
        Update();
        if (!Game::IsDrawingDebugLines())
        {
            Update();
        }
        ASSERT_TRUE(Game::IsDrawingDebugLines());
        PortTest::SetKeyDown(VK_F1, false);
    }

    // One more update with only F1 held and no time passing: the toggle goes off again.
    static void TurnDebugLinesOff()
    {
        PortTest::ReleaseScriptedInput();
        PortTest::SetKeyDown(VK_F1, true);
        SetFrameSeconds(0.0);
        Update();
        EXPECT_FALSE(Game::IsDrawingDebugLines());
    }

    static constexpr LONGLONG countsPerSecond = 1000000;
    static float s_playerAngleAtStart;
    static float s_playerSpeedAtStart;
};

float GameTest::s_playerAngleAtStart = 0.0f;
float GameTest::s_playerSpeedAtStart = 0.0f;

namespace
{
// What a test that depends on the level says when it fails, so that whoever
// changed the level knows which list to update.
const char* const kPinsTheLevel =
    ": it pins the level of code/game/game.cpp (kLevelTiles and the player); update it with the level";

std::string LevelCount(std::size_t i_actual, std::size_t i_expected, const char* i_what)
{
    return "the level holds " + std::to_string(i_actual) + " " + i_what + ", where this test expects "
           + std::to_string(i_expected) + kPinsTheLevel;
}

void ExpectVector(D3DXVECTOR3 i_actual, D3DXVECTOR3 i_expected, float i_tolerance = 1e-5f)
{
    EXPECT_NEAR(i_actual.x, i_expected.x, i_tolerance);
    EXPECT_NEAR(i_actual.y, i_expected.y, i_tolerance);
    EXPECT_NEAR(i_actual.z, i_expected.z, i_tolerance);
}

// The newest queued line: white, 4 units above the player's position, from
// x + speed to x - speed.
void ExpectLastDebugLine(D3DXVECTOR3 i_playerPosition, float i_speed)
{
    const auto& vertices = Game::GetDebugLines()->GetQueuedVertices();
    ASSERT_GE(vertices.size(), 2u);
    const auto& start = vertices[vertices.size() - 2];
    const auto& end = vertices[vertices.size() - 1];
    const D3DXVECTOR3 above = i_playerPosition + D3DXVECTOR3(0.0f, 4.0f, 0.0f);
    ExpectVector(D3DXVECTOR3(start.x, start.y, start.z), above + D3DXVECTOR3(i_speed, 0.0f, 0.0f));
    ExpectVector(D3DXVECTOR3(end.x, end.y, end.z), above - D3DXVECTOR3(i_speed, 0.0f, 0.0f));
    EXPECT_EQ(start.color, 0xFFFFFFFFu);
    EXPECT_EQ(end.color, 0xFFFFFFFFu);
}
}

// The level as set up, before the timer has taken any frame sample.
class GameBeforeAnyFrameTest : public GameTest
{
protected:
    void SetUp() override { PlaceTheLevel(); }
};

TEST_F(GameBeforeAnyFrameTest, TheFirstUpdateMovesNothingByKeys)
{
    // Before any frame the timer reports no time at all, however long ago it
    // was started.
    PortTest::StepPerformanceCounter(5 * countsPerSecond);
    PortTest::SetKeyDown('W', true);
    PortTest::SetKeyDown('J', true);
    const D3DXVECTOR3 lightBefore = Game::GetLight()->GetDirection();

    Update();

    ExpectVector(Player().GetPosition(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    ExpectVector(Game::GetLight()->GetDirection(), lightBefore);
}

TEST_F(GameTest, TheLevelHasThePlayerAndTwentyOneTilesInOrder)
{
    struct Expected
    {
        const char* typeName;
        float x;
        float z;
    };
    const Expected expected[] = {
        {"player", 0, 0},
        {"slow", -5, 0},
        {"fast", 0, 5},
        {"normal", 0, 0},
        {"slow", -5, 5},
        {"fast", 0, 10},
        {"fast", 5, 10},
        {"slow", 5, 5},
        {"normal", 5, 0},
        {"fast", -5, 10},
        {"slow", -5, 15},
        {"slow", 0, 15},
        {"fast", 5, 15},
        {"fast", -5, 20},
        {"fast", 0, 20},
        {"fast", 5, 20},
        {"slow", -5, 25},
        {"fast", 0, 25},
        {"slow", 5, 25},
        {"slow", -5, 30},
        {"endLevel", 0, 30},
        {"slow", 5, 30},
    };
    // A tile's material follows from its kind.
    const std::map<std::string, std::string> tileMaterials = {
        {"slow", "data/redBrick.material"},
        {"fast", "data/greenBrick.material"},
        {"normal", "data/greyBrick.material"},
        {"endLevel", "data/greyBrick.material"},
    };
    const auto& actors = Game::GetActors();
    ASSERT_EQ(actors.size(), std::size(expected)) << LevelCount(actors.size(), std::size(expected), "actors");
    EXPECT_EQ(s_playerAngleAtStart, 180.0f);
    EXPECT_EQ(s_playerSpeedAtStart, 2.5f);
    EXPECT_STREQ(actors[0]->GetMaterialPath(), "data/character.material");
    EXPECT_STREQ(actors[0]->GetMeshPath(), "data/character.mesh.bin");
    EXPECT_NE(dynamic_cast<PlayerController*>(actors[0]->GetController()), nullptr);
    // One controller object serves every tile.
    Engine::ActorController* const tileController = actors[1]->GetController();
    EXPECT_NE(dynamic_cast<StaticObjectController*>(tileController), nullptr);
    for (size_t i = 0; i < actors.size(); ++i)
    {
        SCOPED_TRACE("actor " + std::to_string(i) + kPinsTheLevel);
        EXPECT_STREQ(actors[i]->GetTypeName(), expected[i].typeName);
        ExpectVector(actors[i]->GetPosition(), D3DXVECTOR3(expected[i].x, 0.0f, expected[i].z));
        ExpectVector(actors[i]->GetDirection(), D3DXVECTOR3(0.0f, 0.0f, -1.0f));
        // The game's list, the draw list and the collision registry each hold one reference.
        EXPECT_EQ(actors[i].GetReferenceCount(), 3u);
        EXPECT_EQ(Collision::GetRegisteredActors()[i].Get(), actors[i].Get());
        EXPECT_EQ(actors[i]->GetMaterial().GetVertexShaderPath(), "data/vertexShader.shd");
        EXPECT_EQ(actors[i]->GetMaterial().GetFragmentShaderPath(), "data/fragmentShader.shd");
        if (i > 0)
        {
            EXPECT_EQ(actors[i]->GetMaterialPath(), tileMaterials.at(expected[i].typeName));
            EXPECT_STREQ(actors[i]->GetMeshPath(), "data/plane.mesh.bin");
            EXPECT_EQ(actors[i]->GetController(), tileController);
            EXPECT_EQ(actors[i]->GetSpeed(), 1.0f);
            EXPECT_EQ(actors[i]->GetRotationAngle(), 0.0f);
            // Each tile material lists its inactive texture and its active texture.
            EXPECT_EQ(actors[i]->GetMaterial().GetTextures().size(), 2u);
        }
    }
    // The logo is in the game's and the graphics context's sprite lists only.
    ASSERT_EQ(Game::GetSprites().size(), 1u);
    EXPECT_EQ(Game::GetSprites()[0].GetReferenceCount(), 2u);
    EXPECT_EQ(Game::GetDebugLines().GetReferenceCount(), 3u) << "game, graphics context and this copy";
    // Nothing has turned the light yet: it points straight down.
    const D3DXVECTOR3 light = Game::GetLight()->GetDirection();
    EXPECT_EQ(light.x, 0.0f);
    EXPECT_EQ(light.y, -1.0f);
    EXPECT_EQ(light.z, 0.0f);
}

TEST_F(GameTest, TileRulesSetThePlayersSpeed)
{
    struct Case
    {
        const char* description;
        D3DXVECTOR3 position;
        bool tilesActive;
        float expectedSpeed;
        bool expectedQuit;
    };
    const Case cases[] = {
        {"inactive fast tile", {0, 0, 5}, false, 2.5f, false},
        {"active fast tile", {0, 0, 5}, true, 5.0f, false},
        {"active slow tile", {0, 0, 15}, true, 1.0f, false},
        {"active normal tile", {0, 0, 0}, true, 2.5f, false},
        {"the line between two tiles", {2.5f, 0, 5}, true, 2.5f, false},
        {"off the floor", {10, 0, 0}, true, 2.5f, false},
        {"inactive end tile", {0, 0, 30}, false, 2.5f, true},
        {"active end tile", {0, 0, 30}, true, 2.5f, true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.description) + ", where the level puts one" + kPinsTheLevel);
        for (size_t i = 1; i < Game::GetActors().size(); ++i)
        {
            Game::GetActors()[i]->SetActive(testCase.tilesActive);
        }
        Player().SetPosition(testCase.position);
        Player().SetSpeed(3.0f);

        const bool quit = Update();

        EXPECT_EQ(Player().GetSpeed(), testCase.expectedSpeed);
        EXPECT_EQ(quit, testCase.expectedQuit);
    }
}

TEST_F(GameTest, TheCameraFollowsThePlayer)
{
    SetFrameSeconds(0.25);
    PortTest::SetKeyDown('W', true);
    PortTest::SetKeyDown('D', true);
    for (int update = 0; update < 3; ++update)
    {
        Update();
        ExpectVector(Game::GetCamera()->GetPosition(), Player().GetPosition() + D3DXVECTOR3(0.0f, 2.5f, -10.0f));
    }
}

TEST_F(GameTest, PlayerMovementFollowsTheKeysSpeedAndFrameTime)
{
    struct Case
    {
        const char* description;
        std::vector<int> keys;
        D3DXVECTOR3 expectedPosition;
    };
    const Case cases[] = {
        {"W for one second at speed 2.5", {'W'}, {0, 0, 2.5f}},
        {"S", {'S'}, {0, 0, -2.5f}},
        {"W and D together", {'W', 'D'}, {2.5f, 0, 2.5f}},
        {"A and D cancel", {'A', 'D'}, {0, 0, 0}},
        {"W and S cancel", {'W', 'S'}, {0, 0, 0}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.description);
        PortTest::ReleaseScriptedInput();
        for (int key : testCase.keys)
        {
            PortTest::SetKeyDown(key, true);
        }
        Player().SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        Player().SetSpeed(2.5f);
        SetFrameSeconds(1.0);

        Update();

        ExpectVector(Player().GetPosition(), testCase.expectedPosition);
    }
}

TEST_F(GameTest, ThirtySixUpdatesWithETurnTheWholeWay)
{
    PortTest::SetKeyDown('E', true);
    for (int update = 0; update < 36; ++update)
    {
        Update();
    }
    EXPECT_FLOAT_EQ(Player().GetRotationAngle(), 180.0f + 360.0f);

    PortTest::SetKeyDown('Q', true);
    Update();
    EXPECT_FLOAT_EQ(Player().GetRotationAngle(), 180.0f + 360.0f) << "E and Q cancel";
}

TEST_F(GameTest, TheLeftButtonFlipsEveryTileAndItsTextureOncePerUpdate)
{
    const auto& actors = Game::GetActors();
    PortTest::SetKeyDown(VK_LBUTTON, true);

    Update();

    EXPECT_TRUE(Player().IsActive());
    for (size_t i = 1; i < actors.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(actors[i]->IsActive());
        EXPECT_EQ(actors[i]->GetMaterial().GetColorTexture(), actors[i]->GetMaterial().GetTextures()[1]);
    }

    Update();

    EXPECT_FALSE(Player().IsActive());
    for (size_t i = 1; i < actors.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(actors[i]->IsActive());
        EXPECT_EQ(actors[i]->GetMaterial().GetColorTexture(), actors[i]->GetMaterial().GetTextures()[0]);
    }
}

TEST_F(GameTest, JTurnsTheLightTowardsPlusX)
{
    Game::GetLight()->SetDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    PortTest::SetKeyDown('J', true);
    SetFrameSeconds(0.5);

    Update();

    const float length = std::sqrt(0.5f * 0.5f + 1.0f);
    ExpectVector(Game::GetLight()->GetDirection(), D3DXVECTOR3(0.5f / length, -1.0f / length, 0.0f));
}

TEST_F(GameTest, F1TogglesTheDebugLineOncePerUpdate)
{
    const bool initially = Game::IsDrawingDebugLines();
    PortTest::SetKeyDown(VK_F1, true);
    for (int update = 0; update < 3; ++update)
    {
        Update();
    }
    EXPECT_NE(Game::IsDrawingDebugLines(), initially) << "three flips";
    Update();
    EXPECT_EQ(Game::IsDrawingDebugLines(), initially) << "four flips";
}

TEST_F(GameTest, TheDebugLineRunsAcrossThePlayerFourUnitsUp)
{
    TurnDebugLinesOn();
    Player().SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    Player().SetSpeed(2.5f);

    Update();

    ExpectLastDebugLine(D3DXVECTOR3(0.0f, 0.0f, 0.0f), 2.5f);
    TurnDebugLinesOff();
}

TEST_F(GameTest, TheLineShowsTheStateBeforeTheMoveAndTheTileUnderTheMoveSetsTheNextSpeed)
{
    TurnDebugLinesOn();
    for (size_t i = 1; i < Game::GetActors().size(); ++i)
    {
        Game::GetActors()[i]->SetActive(true);
    }

    // From the "normal" tile at the origin onto the "fast" tile at z = 5.
    Player().SetPosition(D3DXVECTOR3(0.0f, 0.0f, 2.0f));
    Player().SetSpeed(2.5f);
    PortTest::SetKeyDown('W', true);
    SetFrameSeconds(1.0);
    struct
    {
        float lineZ;
        float lineHalfLength;
        float zAfter;
        float speedAfter;
    } const updates[] = {
        // The move uses the speed the previous update left; the tile reached sets the next one.
        {2.0f, 2.5f, 4.5f, 5.0f},
        {4.5f, 5.0f, 9.5f, 5.0f},
    };
    for (const auto& u : updates)
    {
        Update();
        ExpectLastDebugLine(D3DXVECTOR3(0.0f, 0.0f, u.lineZ), u.lineHalfLength);
        ExpectVector(Player().GetPosition(), D3DXVECTOR3(0.0f, 0.0f, u.zAfter));
        EXPECT_EQ(Player().GetSpeed(), u.speedAfter);
    }
    TurnDebugLinesOff();
}

TEST_F(GameTest, ShutDownEmptiesOnlyTheGamesLists)
{
    const SharedPointer<Engine::Actor> player = Game::GetActors()[0];
    const SharedPointer<Graphics::Sprite> logo = Game::GetSprites()[0];

    Game::ShutDown();

    EXPECT_TRUE(Game::GetActors().empty());
    EXPECT_TRUE(Game::GetSprites().empty());
    EXPECT_EQ(Game::GetCamera(), nullptr);
    EXPECT_EQ(Game::GetLight(), nullptr);
    // The collision registry and the graphics context keep theirs.
    EXPECT_EQ(Collision::GetRegisteredActors().size(), 22u)
        << LevelCount(Collision::GetRegisteredActors().size(), 22, "registered actors");
    EXPECT_EQ(player.GetReferenceCount(), 3u);
    EXPECT_EQ(logo.GetReferenceCount(), 2u);
}
