-- "Level One": eight bars in C major that loop for as long as the level runs.
-- Chords: C, Am, F, G, C, Am, Dm, G (the last one leads back to the start).
-- Notes are <pitch>/<beats>; '+' joins a chord, r is a rest.

local function bars(...)
    return table.concat({ ... }, " ")
end

local melody = bars(
    "E5/1 G5/0.5 E5/0.5 D5/1 C5/1",
    "A4/1.5 C5/0.5 E5/1 D5/1",
    "C5/1 A4/0.5 C5/0.5 F5/1 E5/1",
    "D5/1.5 B4/0.5 G4/2",
    "E5/1 G5/0.5 A5/0.5 G5/1 E5/1",
    "C6/1 A5/1 G5/1 E5/1",
    "F5/1 E5/0.5 D5/0.5 A4/1 D5/1",
    "D5/1 B4/1 G4/1 r/1")

local function bassBar(root, fifth, octave)
    return root .. "/1 " .. root .. "/0.5 " .. fifth .. "/0.5 " .. octave .. "/1 " .. fifth .. "/1"
end

local bass = bars(
    bassBar("C2", "G2", "C3"),
    bassBar("A1", "E2", "A2"),
    bassBar("F1", "C2", "F2"),
    bassBar("G1", "D2", "G2"),
    bassBar("C2", "G2", "C3"),
    bassBar("A1", "E2", "A2"),
    bassBar("D2", "A2", "D3"),
    bassBar("G1", "D2", "G2"))

local chords = bars(
    "C4+E4+G4/4", "A3+C4+E4/4", "F3+A3+C4/4", "G3+B3+D4/4",
    "C4+E4+G4/4", "A3+C4+E4/4", "D4+F4+A4/4", "G3+B3+D4/4")

return {
    sampleRate = 22050,
    tempo = 104,
    bars = 8,
    beatsPerBar = 4,
    volume = 0.8,
    tracks = {
        { instrument = "lead", volume = 0.55, notes = melody },
        { instrument = "bass", volume = 0.6, notes = bass },
        { instrument = "pad", volume = 0.35, notes = chords },
        { instrument = "drums", volume = 0.7, notes = string.rep("k/1 s/1 k/0.5 k/0.5 s/1 ", 8) },
        { instrument = "drums", volume = 0.3, notes = string.rep("h/0.5 ", 64) },
    },
}
