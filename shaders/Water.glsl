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

float WaveCrestBase(float v)
{
    return max((cos(v) + 1.0) * 0.5, 0.0);
}

float WaveHeight(vec2 xz)
{
    vec2 a = wave1.xy * xz + wave1.zw;
    vec2 b = wave2.xy * xz + wave2.zw;
    return waveHeight1.x * pow(WaveCrestBase(a.x), 2.5) * pow(WaveCrestBase(a.y), 2.5) +
           waveHeight2.x * cos(b.x) * cos(b.y);
}

// (dh/dx, dh/dz) of WaveHeight; d/dv c(v)^2.5 = -1.25 c(v)^1.5 sin(v).
vec2 WaveSlope(vec2 xz)
{
    vec2 a = wave1.xy * xz + wave1.zw;
    vec2 b = wave2.xy * xz + wave2.zw;
    vec2 c = vec2(WaveCrestBase(a.x), WaveCrestBase(a.y));
    vec2 c25 = vec2(pow(c.x, 2.5), pow(c.y, 2.5));
    vec2 d1 = -1.25 * vec2(pow(c.x, 1.5), pow(c.y, 1.5)) * sin(a) * wave1.xy;
    vec2 slope1 = waveHeight1.x * vec2(d1.x * c25.y, c25.x * d1.y);
    vec2 slope2 = waveHeight2.x * vec2(-sin(b.x) * cos(b.y), -cos(b.x) * sin(b.y)) * wave2.xy;
    return slope1 + slope2;
}
