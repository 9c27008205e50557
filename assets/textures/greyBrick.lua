-- Grey floor bricks.
return {
    kind = "bricks",
    size = 256,
    rows = 8,
    bricksPerRow = 4,
    mortarWidth = 4,
    brick = { 128, 128, 132 },
    mortar = { 200, 195, 185 },
    variation = 0.12,
    seed = 37,
    active = false,
    glow = { 180, 220, 255 },
}
