-- The floor tile: a 5 x 5 square at y = 0 facing +y, centred on the origin.
-- Seen from above with the camera behind it (looking along +z), u runs along
-- +x and v from the far edge (v = 0 at z = +2.5) to the near one (v = 1).
-- Tangent: +x (growing u); binormal: +z (up in the image).
local half = 2.5
local white = { 255, 255, 255, 255 }

local function corner(x, z, u, v)
    return {
        position = { x, 0, z },
        color = white,
        uv = { u, v },
        normal = { 0, 1, 0 },
        tangent = { 1, 0, 0 },
        binormal = { 0, 0, 1 },
    }
end

return {
    vertices = {
        corner(-half, -half, 0, 1),  -- 0: near left
        corner(-half,  half, 0, 0),  -- 1: far left
        corner( half,  half, 1, 0),  -- 2: far right
        corner( half, -half, 1, 1),  -- 3: near right
    },
    -- Clockwise seen from above.
    indices = { 0, 1, 2, 0, 2, 3 },
}
