-- Green floor bricks.
return {
    kind = "bricks",
    size = 256,
    rows = 8,
    bricksPerRow = 4,
    mortarWidth = 4,
    brick = { 70, 140, 62 },
    mortar = { 200, 195, 185 },
    variation = 0.12,
    seed = 23,
    active = false,
    glow = { 200, 255, 150 },
}
