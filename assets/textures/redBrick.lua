-- Red floor bricks.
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
    active = false,
    glow = { 255, 220, 120 },
}
