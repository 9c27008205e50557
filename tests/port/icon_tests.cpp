// Icons: the .ico reader on good and malformed files, the embedded game icon
// and the icon and cursor resources.
#include "port_fixture.h"
#include "../../code/platform/win32/icon_file.h"
#include "../../code/platform/win32/icons.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::uint8_t> Bytes;

void PutWord(Bytes* io_bytes, std::size_t i_at, std::uint16_t i_value)
{
    (*io_bytes)[i_at] = static_cast<std::uint8_t>(i_value);
    (*io_bytes)[i_at + 1] = static_cast<std::uint8_t>(i_value >> 8);
}

void PutDword(Bytes* io_bytes, std::size_t i_at, std::uint32_t i_value)
{
    for (int i = 0; i < 4; ++i)
    {
        (*io_bytes)[i_at + i] = static_cast<std::uint8_t>(i_value >> (8 * i));
    }
}

struct ImageSpec
{
    int size;
    int bitCount;
    bool withMask;
    std::uint8_t alpha;  // of every pixel
};

// An .ico file of square bitmap images. Each pixel's colour encodes its
// position: blue = x, green = y (rows stored bottom-up), red = the image size.
Bytes MakeIcon(const std::vector<ImageSpec>& i_images)
{
    Bytes file(6 + 16 * i_images.size());
    PutWord(&file, 2, 1);
    PutWord(&file, 4, static_cast<std::uint16_t>(i_images.size()));
    for (std::size_t i = 0; i < i_images.size(); ++i)
    {
        const ImageSpec& wanted = i_images[i];
        const std::size_t stride = static_cast<std::size_t>(wanted.size) * wanted.bitCount / 8;
        const std::size_t maskStride = ((wanted.size + 31) / 32) * 4;
        Bytes image(40 + stride * wanted.size + (wanted.withMask ? maskStride * wanted.size : 0));
        PutDword(&image, 0, 40);
        PutDword(&image, 4, wanted.size);
        PutDword(&image, 8, 2 * wanted.size);
        PutWord(&image, 12, 1);
        PutWord(&image, 14, static_cast<std::uint16_t>(wanted.bitCount));
        if (wanted.bitCount == 32)
        {
            for (int row = 0; row < wanted.size; ++row)
            {
                for (int x = 0; x < wanted.size; ++x)
                {
                    std::uint8_t* pixel = &image[40 + row * stride + 4 * x];
                    pixel[0] = static_cast<std::uint8_t>(x);
                    pixel[1] = static_cast<std::uint8_t>(wanted.size - 1 - row);
                    pixel[2] = static_cast<std::uint8_t>(wanted.size);
                    pixel[3] = wanted.alpha;
                }
            }
        }
        if (wanted.withMask)
        {
            // The top-left pixel (last stored row, first bit) is transparent.
            image[40 + stride * wanted.size + maskStride * (wanted.size - 1)] = 0x80;
        }
        const std::size_t entry = 6 + 16 * i;
        file[entry] = static_cast<std::uint8_t>(wanted.size);
        file[entry + 1] = static_cast<std::uint8_t>(wanted.size);
        PutWord(&file, entry + 4, 1);
        PutWord(&file, entry + 6, static_cast<std::uint16_t>(wanted.bitCount));
        PutDword(&file, entry + 8, static_cast<std::uint32_t>(image.size()));
        PutDword(&file, entry + 12, static_cast<std::uint32_t>(file.size()));
        file.insert(file.end(), image.begin(), image.end());
    }
    return file;
}

const std::uint8_t* Pixel(const PortWin32::IconImage& i_image, int i_x, int i_y)
{
    return &i_image.rgba[(static_cast<std::size_t>(i_y) * i_image.width + i_x) * 4];
}
}

TEST(IconFileTest, PicksTheLargest32BitImageAndTurnsItRightWayUp)
{
    const Bytes file = MakeIcon({{16, 32, true, 255}, {48, 8, true, 0}, {32, 32, true, 255}, {24, 32, true, 255}});
    PortWin32::IconImage image;
    ASSERT_TRUE(PortWin32::DecodeBestIconImage(file.data(), file.size(), &image));
    EXPECT_EQ(image.width, 32) << "the 48 x 48 image has 8 bits a pixel";
    EXPECT_EQ(image.height, 32);
    ASSERT_EQ(image.rgba.size(), 32u * 32u * 4u);
    for (const auto& point : {std::pair<int, int>{0, 0}, {31, 0}, {5, 17}, {31, 31}})
    {
        const std::uint8_t* pixel = Pixel(image, point.first, point.second);
        EXPECT_EQ(pixel[0], 32) << "red";
        EXPECT_EQ(pixel[1], point.second) << "green: the row from the top";
        EXPECT_EQ(pixel[2], point.first) << "blue: the column";
        EXPECT_EQ(pixel[3], 255);
    }
}

TEST(IconFileTest, WithoutAlphaTheMaskGivesTransparency)
{
    const Bytes withMask = MakeIcon({{16, 32, true, 0}});
    PortWin32::IconImage image;
    ASSERT_TRUE(PortWin32::DecodeBestIconImage(withMask.data(), withMask.size(), &image));
    EXPECT_EQ(Pixel(image, 0, 0)[3], 0);
    EXPECT_EQ(Pixel(image, 1, 0)[3], 255);
    EXPECT_EQ(Pixel(image, 0, 15)[3], 255);

    const Bytes withoutMask = MakeIcon({{16, 32, false, 0}});
    ASSERT_TRUE(PortWin32::DecodeBestIconImage(withoutMask.data(), withoutMask.size(), &image));
    EXPECT_EQ(Pixel(image, 0, 0)[3], 255) << "no mask: opaque";
}

TEST(IconFileTest, RejectsMalformedFiles)
{
    const Bytes good = MakeIcon({{16, 32, true, 255}, {32, 32, true, 255}});
    const std::size_t secondEntry = 6 + 16;
    struct Case
    {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"shorter than the header", Bytes(good.begin(), good.begin() + 5)});
    cases.push_back({"directory cut short", Bytes(good.begin(), good.begin() + 30)});
    cases.push_back({"last image cut short", Bytes(good.begin(), good.end() - 1)});
    Bytes file = good;
    PutWord(&file, 0, 1);
    cases.push_back({"reserved word set", file});
    file = good;
    PutWord(&file, 2, 2);
    cases.push_back({"a cursor file", file});
    file = good;
    PutWord(&file, 4, 0);
    cases.push_back({"no images", file});
    file = good;
    PutWord(&file, 4, 500);
    cases.push_back({"more images than the directory holds", file});
    file = good;
    PutDword(&file, secondEntry + 12, static_cast<std::uint32_t>(good.size()));
    cases.push_back({"image offset at the end", file});
    file = good;
    PutDword(&file, secondEntry + 12, 0xFFFFFFF0u);
    cases.push_back({"image offset past the end", file});
    file = good;
    PutDword(&file, secondEntry + 8, 0xFFFFFFFFu);
    cases.push_back({"image size wrapping around", file});
    file = good;
    PutDword(&file, secondEntry + 8, 0);
    cases.push_back({"empty image", file});
    cases.push_back({"only 8-bit images", MakeIcon({{32, 8, true, 0}})});
    file = MakeIcon({{16, 32, true, 255}});
    PutDword(&file, 6 + 16 + 8, 0x7FFFFFFF);
    cases.push_back({"bitmap height larger than the image", file});
    file = MakeIcon({{16, 32, true, 255}});
    PutDword(&file, 6 + 16 + 0, 0x7FFFFFF0);
    cases.push_back({"bitmap header larger than the image", file});
    file = MakeIcon({{16, 32, true, 255}});
    PutDword(&file, 6 + 16 + 4, 0x40000000);
    cases.push_back({"bitmap width unlike the directory", file});
    file = MakeIcon({{16, 32, true, 255}});
    PutDword(&file, 6 + 8, 60);
    cases.push_back({"image size too small for its pixels", file});
    file = MakeIcon({{16, 32, true, 255}});
    PutDword(&file, 6 + 16 + 16, 3);
    cases.push_back({"compressed bitmap", file});
    file = MakeIcon({{16, 32, true, 255}});
    file[6 + 16] = 0x89;
    file[6 + 16 + 1] = 'P';
    cases.push_back({"PNG image", file});

    for (const Case& c : cases)
    {
        PortWin32::IconImage image;
        EXPECT_FALSE(PortWin32::DecodeBestIconImage(c.file.data(), c.file.size(), &image)) << c.name;
    }
    PortWin32::IconImage image;
    EXPECT_FALSE(PortWin32::DecodeBestIconImage(nullptr, 100, &image));
}

TEST(IconFileTest, TheEmbeddedGameIconHasA32BitImage)
{
    ASSERT_GT(PortWin32::g_gameIconSize, 0u) << "data/game.ico is embedded at build time";
    PortWin32::IconImage image;
    ASSERT_TRUE(PortWin32::DecodeBestIconImage(PortWin32::g_gameIconBytes, PortWin32::g_gameIconSize, &image));
    EXPECT_GE(image.width, 32);
    EXPECT_EQ(image.width, image.height);
}

using IconResourceTest = WindowTest;

TEST_F(IconResourceTest, TheGamesIconsAndTheArrowCursorLoad)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_NE(instance, nullptr);
    const HICON large = LoadIconA(instance, MAKEINTRESOURCE(107));
    const HICON small = LoadIconA(instance, MAKEINTRESOURCE(108));
    EXPECT_NE(large, nullptr);
    EXPECT_NE(small, nullptr);
    EXPECT_NE(large, small);
    EXPECT_EQ(LoadIconA(instance, MAKEINTRESOURCE(107)), large) << "a resource is loaded once";
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);

    // A window of a class with the icons is made with them.
    WNDCLASSEXA description = ClassDescription("Icon Class");
    description.hIcon = large;
    description.hIconSm = small;
    ASSERT_NE(RegisterClassExA(&description), 0);
    const HWND window = CreateWindowExA(0, "Icon Class", "Icon", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100,
        nullptr, nullptr, instance, nullptr);
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassA("Icon Class", instance));
}

TEST_F(IconResourceTest, UnknownResourcesFail)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    struct Case
    {
        const char* name;
        HINSTANCE instance;
        LPCSTR resource;
    };
    const Case cases[] = {
        {"another icon number", instance, MAKEINTRESOURCE(109)},
        {"an icon by name", instance, "GAMEICON"},
        {"the game's icon as a system icon", nullptr, MAKEINTRESOURCE(107)},
    };
    for (const Case& c : cases)
    {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadIconA(c.instance, c.resource), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND) << c.name;
    }
    EXPECT_EQ(LoadCursorA(instance, IDC_ARROW), nullptr) << "the program has no cursors of its own";
    EXPECT_EQ(GetModuleHandleA("other.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}
