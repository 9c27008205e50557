-- The player character: a small figure about 2 units tall standing on y = 0,
-- built from boxes and cylinders. Its front faces -z in model space (the
-- level turns the player 180 degrees about +y, so in the world it faces +z,
-- away from the camera); the visor and the nose are on the front, the
-- backpack on the back, and the feet point forwards.
--
-- Every face is wound clockwise seen from outside (left-handed, y up). Each
-- face maps the whole texture (u to the right and v down, seen from outside);
-- tangent = direction of growing u, binormal = tangent x normal (up in the
-- image).

local vertices, indices = {}, {}

local function add(a, b) return { a[1] + b[1], a[2] + b[2], a[3] + b[3] } end
local function scale(a, s) return { a[1] * s, a[2] * s, a[3] * s } end
local function cross(a, b)
    return { a[2] * b[3] - a[3] * b[2], a[3] * b[1] - a[1] * b[3], a[1] * b[2] - a[2] * b[1] }
end
local function dot(a, b) return a[1] * b[1] + a[2] * b[2] + a[3] * b[3] end
local function sub(a, b) return { a[1] - b[1], a[2] - b[2], a[3] - b[3] } end

local function normalize(a)
    local length = math.sqrt(dot(a, a))
    return { a[1] / length, a[2] / length, a[3] / length }
end

-- The game's light shines straight down, which would leave every upright
-- surface in the ambient light alone. Shading normals of upright surfaces
-- lean upwards a little, so that the figure reads from behind and the side.
local lean = 0.55
local function shadingFrame(normal, tangent)
    if math.abs(normal[2]) > 0.5 then
        return normal, cross(tangent, normal)
    end
    local leaning = normalize({ normal[1], normal[2] + lean, normal[3] })
    return leaning, cross(tangent, leaning)
end

local function vertex(position, color, u, v, normal, tangent)
    local shadingNormal, binormal = shadingFrame(normal, tangent)
    normal = shadingNormal
    vertices[#vertices + 1] = {
        position = position, color = color, uv = { u, v },
        normal = normal, tangent = tangent, binormal = binormal,
    }
    return #vertices - 1
end

-- One triangle, turned if needed so that it is clockwise seen from the side
-- its normal points to.
local function triangle(i0, i1, i2, normal)
    local p0 = vertices[i0 + 1].position
    local p1 = vertices[i1 + 1].position
    local p2 = vertices[i2 + 1].position
    if dot(cross(sub(p1, p0), sub(p2, p0)), normal) < 0 then
        i1, i2 = i2, i1
    end
    indices[#indices + 1] = i0
    indices[#indices + 1] = i1
    indices[#indices + 1] = i2
end

-- A flat rectangle centred on `centre`, facing `normal`, with `up` up in the
-- image; `width` along the right direction (normal x up), `height` along up.
local function face(centre, normal, up, width, height, color)
    local right = cross(normal, up)
    local r = scale(right, width / 2)
    local h = scale(up, height / 2)
    local bottomLeft = vertex(add(sub(centre, r), scale(h, -1)), color, 0, 1, normal, right)
    local bottomRight = vertex(sub(add(centre, r), h), color, 1, 1, normal, right)
    local topRight = vertex(add(add(centre, r), h), color, 1, 0, normal, right)
    local topLeft = vertex(add(sub(centre, r), h), color, 0, 0, normal, right)
    triangle(bottomLeft, topLeft, topRight, normal)
    triangle(bottomLeft, topRight, bottomRight, normal)
end

-- An axis-aligned box from its minimum and maximum corners.
local function box(minimum, maximum, color)
    local c = scale(add(minimum, maximum), 0.5)
    local sx, sy, sz = maximum[1] - minimum[1], maximum[2] - minimum[2], maximum[3] - minimum[3]
    local up = { 0, 1, 0 }
    face({ c[1], c[2], minimum[3] }, { 0, 0, -1 }, up, sx, sy, color)  -- front
    face({ c[1], c[2], maximum[3] }, { 0, 0, 1 }, up, sx, sy, color)   -- back
    face({ minimum[1], c[2], c[3] }, { -1, 0, 0 }, up, sz, sy, color)  -- left
    face({ maximum[1], c[2], c[3] }, { 1, 0, 0 }, up, sz, sy, color)   -- right
    face({ c[1], maximum[2], c[3] }, { 0, 1, 0 }, { 0, 0, 1 }, sx, sz, color)   -- top
    face({ c[1], minimum[2], c[3] }, { 0, -1, 0 }, { 0, 0, -1 }, sx, sz, color) -- bottom
end

-- An upright cylinder with smooth sides and flat caps.
local function cylinder(centreX, centreZ, bottom, top, radius, sides, color)
    local up = { 0, 1, 0 }
    for i = 0, sides - 1 do
        local a0 = 2 * math.pi * i / sides
        local a1 = 2 * math.pi * (i + 1) / sides
        local n0 = { math.cos(a0), 0, math.sin(a0) }
        local n1 = { math.cos(a1), 0, math.sin(a1) }
        local t0, t1 = cross(n0, up), cross(n1, up)
        local function at(n, y) return { centreX + radius * n[1], y, centreZ + radius * n[3] } end
        local u0, u1 = i / sides, (i + 1) / sides
        local b0 = vertex(at(n0, bottom), color, u0, 1, n0, t0)
        local b1 = vertex(at(n1, bottom), color, u1, 1, n1, t1)
        local p1 = vertex(at(n1, top), color, u1, 0, n1, t1)
        local p0 = vertex(at(n0, top), color, u0, 0, n0, t0)
        local outwards = scale(add(n0, n1), 0.5)
        triangle(b0, p0, p1, outwards)
        triangle(b0, p1, b1, outwards)
    end
    for _, cap in ipairs({ { y = top, normal = { 0, 1, 0 } }, { y = bottom, normal = { 0, -1, 0 } } }) do
        local tangent = { 1, 0, 0 }
        local centre = vertex({ centreX, cap.y, centreZ }, color, 0.5, 0.5, cap.normal, tangent)
        local rim = {}
        for i = 0, sides - 1 do
            local a = 2 * math.pi * i / sides
            local x, z = math.cos(a), math.sin(a)
            rim[i] = vertex({ centreX + radius * x, cap.y, centreZ + radius * z }, color,
                            0.5 + 0.5 * x, 0.5 - 0.5 * z * cap.normal[2], cap.normal, tangent)
        end
        for i = 0, sides - 1 do
            triangle(centre, rim[i], rim[(i + 1) % sides], cap.normal)
        end
    end
end

local skin = { 240, 196, 160, 255 }
local shirt = { 220, 70, 50, 255 }
local trousers = { 50, 70, 150, 255 }
local boots = { 70, 45, 30, 255 }
local visor = { 40, 200, 255, 255 }
local pack = { 90, 130, 60, 255 }
local belt = { 40, 40, 40, 255 }
local hair = { 90, 55, 30, 255 }

-- Legs and boots (the boots stick out at the front, towards -z).
box({ -0.26, 0.10, -0.11 }, { -0.06, 0.85, 0.11 }, trousers)
box({ 0.06, 0.10, -0.11 }, { 0.26, 0.85, 0.11 }, trousers)
box({ -0.28, 0.00, -0.26 }, { -0.04, 0.12, 0.13 }, boots)
box({ 0.04, 0.00, -0.26 }, { 0.28, 0.12, 0.13 }, boots)

-- Belt, torso and shoulders.
box({ -0.32, 0.85, -0.17 }, { 0.32, 0.93, 0.17 }, belt)
box({ -0.34, 0.93, -0.18 }, { 0.34, 1.50, 0.18 }, shirt)

-- Arms hanging at the sides, hands at the ends.
box({ -0.50, 0.90, -0.09 }, { -0.36, 1.46, 0.09 }, shirt)
box({ 0.36, 0.90, -0.09 }, { 0.50, 1.46, 0.09 }, shirt)
box({ -0.49, 0.76, -0.08 }, { -0.37, 0.90, 0.08 }, skin)
box({ 0.37, 0.76, -0.08 }, { 0.49, 0.90, 0.08 }, skin)

-- Backpack on the back (+z).
box({ -0.24, 1.00, 0.18 }, { 0.24, 1.42, 0.34 }, pack)

-- Neck, head with hair, visor and nose on the front (-z).
cylinder(0, 0, 1.50, 1.58, 0.09, 10, skin)
cylinder(0, 0, 1.58, 1.96, 0.21, 16, skin)
cylinder(0, 0.02, 1.90, 2.02, 0.225, 16, hair)
box({ -0.17, 1.78, -0.25 }, { 0.17, 1.87, -0.15 }, visor)
box({ -0.035, 1.66, -0.29 }, { 0.035, 1.74, -0.19 }, skin)

return { vertices = vertices, indices = indices }
