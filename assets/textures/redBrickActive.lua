-- Red floor bricks, switched on: brighter, with a glowing border.
return {
    kind = "bricks",
    size = 256,
    rows = 8,
    bricksPerRow = 4,
    mortarWidth = 4,
    brick = { 165, 58, 42 },
    mortar = { 200, 195, 185 },
    variation = 0.12,
    seed = 11,
    active = true,
    glow = { 255, 220, 120 },
}
