-- The game's icon: the player with its cyan visor standing on a floor of
-- red, green and grey tiles, on a dark blue badge with a golden rim.
-- Shapes in a unit square (x right, y down), each drawn over the ones before.
local gold = { 255, 206, 84 }
local badge = { 30, 52, 110 }
local mortar = { 20, 24, 50 }

return {
    shapes = {
        { "roundedRectangle", 0.0, 0.0, 1.0, 1.0, 0.22, color = gold },
        { "roundedRectangle", 0.07, 0.07, 0.93, 0.93, 0.16, color = badge },
        -- The floor.
        { "rectangle", 0.12, 0.66, 0.88, 0.88, color = mortar },
        { "rectangle", 0.14, 0.68, 0.37, 0.86, color = { 190, 66, 48 } },
        { "rectangle", 0.39, 0.68, 0.61, 0.86, color = { 80, 170, 70 } },
        { "rectangle", 0.63, 0.68, 0.86, 0.86, color = { 150, 150, 156 } },
        -- The player: legs, body, arms, head, visor.
        { "rectangle", 0.41, 0.54, 0.48, 0.74, color = { 50, 70, 150 } },
        { "rectangle", 0.52, 0.54, 0.59, 0.74, color = { 50, 70, 150 } },
        { "rectangle", 0.37, 0.34, 0.63, 0.56, color = { 220, 70, 50 } },
        { "rectangle", 0.31, 0.35, 0.37, 0.53, color = { 220, 70, 50 } },
        { "rectangle", 0.63, 0.35, 0.69, 0.53, color = { 220, 70, 50 } },
        { "circle", 0.5, 0.22, 0.13, color = { 240, 196, 160 } },
        { "rectangle", 0.39, 0.18, 0.61, 0.25, color = { 40, 200, 255 } },
    },
}
