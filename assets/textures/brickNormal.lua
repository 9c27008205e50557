-- Normal map of the floor bricks: raised bricks with rounded edges, sunken
-- mortar and a rough surface. Same layout as the brick colour textures.
return {
    kind = "brickNormals",
    size = 256,
    rows = 8,
    bricksPerRow = 4,
    mortarWidth = 4,
    seed = 11,
    strength = 6,
}
