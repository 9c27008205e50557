-- Normal map of the character's fabric: the bumps of the weave.
return {
    kind = "clothNormals",
    size = 256,
    threadWidth = 4,
    seed = 5,
    strength = 1.5,
}
