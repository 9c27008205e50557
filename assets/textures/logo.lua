-- The game's logo, drawn over the top-left corner of the window at half its
-- size. Both sides are powers of two, so that Direct3D's texture loader keeps
-- the size as it is and the logo is drawn the same size on every platform.
-- Letters from a 5 x 7 pixel font ('#' marks a lit pixel).
return {
    kind = "logo",
    width = 256,
    height = 128,
    cornerRadius = 20,
    borderWidth = 4,
    panelTop = { 30, 52, 110, 215 },
    panelBottom = { 12, 14, 40, 215 },
    border = { 255, 206, 84, 255 },
    outline = { 20, 8, 0, 255 },
    lines = {
        { text = "BRAX", scale = 8, top = 14, colorTop = { 255, 244, 150 }, colorBottom = { 255, 120, 30 } },
        { text = "ZOV1180", scale = 4, top = 84, colorTop = { 200, 240, 255 }, colorBottom = { 90, 170, 255 } },
    },
    glyphs = {
        B = { "####.", "#...#", "#...#", "####.", "#...#", "#...#", "####." },
        R = { "####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#" },
        A = { ".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#" },
        X = { "#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#" },
        Z = { "#####", "....#", "...#.", "..#..", ".#...", "#....", "#####" },
        O = { ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###." },
        V = { "#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.." },
        ["1"] = { "..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###." },
        ["8"] = { ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###." },
        ["0"] = { ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###." },
    },
}
