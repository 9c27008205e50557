-- The character's texture: a light woven fabric that the mesh's vertex
-- colours tint (shirt, trousers, skin...).
return {
    kind = "cloth",
    size = 256,
    threadWidth = 4,
    color = { 245, 240, 232 },
    seed = 5,
}
