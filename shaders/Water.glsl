// The sea's wave field, shared by the water programs. It is the surface that
// WaterSurface::GetWaveHeight answers for: with c(v) = (cos(v) + 1) / 2,
// h = h1 c(f1.x x + p1.x)^2.5 c(f1.y z + p1.y)^2.5 + h2 cos(f2.x x + p2.x) cos(f2.y z + p2.y).

layout(std140) uniform WaterVertexConstants {
    vec4 wave1;        // frequency x, z; phase x, z
    vec4 wave2;
    vec4 waveHeight1;  // x
    vec4 waveHeight2;  // x
    mat4 reflectionViewProjection;
    mat4 projectorViewProjection;
};

float WaveCrest(float v)
{
    return pow((cos(v) + 1.0) * 0.5, 2.5);
}

float WaveHeight(vec2 xz)
{
    return waveHeight1.x * WaveCrest(wave1.x * xz.x + wave1.z) * WaveCrest(wave1.y * xz.y + wave1.w) +
           waveHeight2.x * cos(wave2.x * xz.x + wave2.z) * cos(wave2.y * xz.y + wave2.w);
}
