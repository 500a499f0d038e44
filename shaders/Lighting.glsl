// Shared by the lit pixel programs: the frame constants, the lights, the sky light, normal
// mapping and the shadow-map test.
//
// Directions. A directional light's stored direction points from the scene toward the light:
// the shadow camera sits at focus + direction x distance / 2 and looks back along -direction,
// and the shading here lights the faces whose normal turns toward +direction. A spot light
// shines from its position along its stored direction, within the cone whose half-angle's
// cosine it keeps.
//
// Light model: ambient + sky light + the sum over the lights of colour x intensity x N.L
// (diffuse) and, for the specular programs, colour x intensity x specularIntensity x
// (N.H)^specularExponent (Blinn-Phong). Point and spot lights fade linearly to nothing at their
// range; a spot light's edge is softened over the outer fifth of its cone. The shadow light
// (the first directional light) is scaled by the shadow-map test.

struct DirectionalLight {
    vec4 direction;  // xyz, w 1
    vec4 colour;     // rgb, intensity
};
struct PointLight {
    vec4 position;  // xyz, range
    vec4 colour;    // rgb, intensity
};
struct SpotLight {
    vec4 position;   // xyz, range
    vec4 colour;     // rgb, intensity
    vec4 direction;  // xyz, cosine of the cone's half-angle
};

layout(std140) uniform FrameConstants {
    DirectionalLight directionalLights[2];
    PointLight pointLights[8];
    SpotLight spotLights[4];
    vec4 ambientColour;
    vec3 eyePosition;
    float specularExponent;
    float specularIntensity;
    float shadowBias;
    uint shadowsOn;
    int directionalCount;
    int pointCount;
    int spotCount;
    vec2 shadowMapSize;
    vec2 skyLightOffset;
    vec2 skyLightInverseSize;
    vec4 skyLightColour;
};

uniform sampler2D Texture2;  // shadow map (depth)
uniform sampler2D Texture5;  // sky light; unbound reads black, adding nothing

// Diffuse and specular light reaching a surface.
struct LightSum {
    vec3 diffuse;
    vec3 specular;
};

// The interpolated normal made unit; a degenerate one points up.
vec3 SurfaceNormal(vec3 n)
{
    return dot(n, n) > 1e-20 ? normalize(n) : vec3(0.0, 1.0, 0.0);
}

// N turned round on the back of a face (a double-sided surface seen from behind), so that
// side is lit by the lights in front of it. Faces drawn as front faces (every face of the
// culled passes, both turns of the transparent pass) keep N.
vec3 FacingNormal(vec3 N)
{
    return gl_FrontFacing ? N : -N;
}

// N bent by a tangent-space normal-map texel (x along the tangent, y along N x T, which follows
// the texture's v, z along N). A surface without a usable tangent, or a texel of pure black (no
// normal map bound), keeps N.
vec3 ApplyNormalMap(vec3 N, vec3 tangent, vec4 texel)
{
    vec3 T = tangent - N * dot(N, tangent);
    if (dot(T, T) <= 1e-12 || dot(texel.xyz, texel.xyz) <= 1e-6)
        return N;
    T = normalize(T);
    vec3 B = cross(N, T);
    vec3 m = texel.xyz * 2.0 - 1.0;
    vec3 bent = T * m.x + B * m.y + N * m.z;
    return dot(bent, bent) > 1e-12 ? normalize(bent) : N;
}

void AddLight(inout LightSum sum, vec3 N, vec3 V, vec3 L, vec3 colour, bool withSpecular)
{
    float nl = max(dot(N, L), 0.0);
    sum.diffuse += colour * nl;
    if (withSpecular && nl > 0.0) {
        vec3 H = L + V;
        H = dot(H, H) > 0.0 ? normalize(H) : N;
        sum.specular += colour * pow(max(dot(N, H), 0.0), max(specularExponent, 1.0)) * specularIntensity;
    }
}

// P world position, N unit normal; shadow (0 hidden .. 1 lit) scales the first directional
// light, the shadow light.
LightSum ComputeLights(vec3 P, vec3 N, bool withSpecular, float shadow)
{
    LightSum sum;
    sum.diffuse = ambientColour.rgb;
    sum.specular = vec3(0.0);
    vec3 V = eyePosition - P;
    V = dot(V, V) > 0.0 ? normalize(V) : N;

    int nd = clamp(directionalCount, 0, 2);
    for (int i = 0; i < nd; ++i) {
        vec3 d = directionalLights[i].direction.xyz;
        if (dot(d, d) <= 0.0)
            continue;
        float s = (i == 0) ? shadow : 1.0;
        AddLight(sum, N, V, normalize(d), directionalLights[i].colour.rgb * directionalLights[i].colour.a * s,
                 withSpecular);
    }
    int np = clamp(pointCount, 0, 8);
    for (int i = 0; i < np; ++i) {
        vec3 toLight = pointLights[i].position.xyz - P;
        float dist = length(toLight);
        float range = max(pointLights[i].position.w, 1e-4);
        float fade = clamp(1.0 - dist / range, 0.0, 1.0);
        if (fade <= 0.0 || dist <= 0.0)
            continue;
        AddLight(sum, N, V, toLight / dist, pointLights[i].colour.rgb * pointLights[i].colour.a * fade, withSpecular);
    }
    int ns = clamp(spotCount, 0, 4);
    for (int i = 0; i < ns; ++i) {
        vec3 toLight = spotLights[i].position.xyz - P;
        float dist = length(toLight);
        float range = max(spotLights[i].position.w, 1e-4);
        float fade = clamp(1.0 - dist / range, 0.0, 1.0);
        vec3 axis = spotLights[i].direction.xyz;
        if (fade <= 0.0 || dist <= 0.0 || dot(axis, axis) <= 0.0)
            continue;
        vec3 L = toLight / dist;
        float cosCone = spotLights[i].direction.w;
        float inner = mix(cosCone, 1.0, 0.2);
        float along = dot(-L, normalize(axis));
        float cone = inner > cosCone ? smoothstep(cosCone, inner, along) : step(cosCone, along);
        AddLight(sum, N, V, L, spotLights[i].colour.rgb * spotLights[i].colour.a * fade * cone, withSpecular);
    }

    // The sky light: a tiled texture laid over the world's x-z plane, scrolled and tinted.
    vec2 skyUV = P.xz * skyLightInverseSize + skyLightOffset;
    sum.diffuse += texture(Texture5, skyUV).rgb * skyLightColour.rgb;
    return sum;
}

// 1 lit, 0 in shadow, from the shadow camera's clip position of the point. slope is the tangent
// of the angle between the surface and the shadow light (0 for a surface facing it): the depth
// bias grows with it by about one shadow-map texel's depth step, so slanted lit surfaces do not
// shadow themselves. A point outside the shadow camera's box is lit.
float ShadowFactorSloped(vec4 shadowPos, float slope)
{
    if (shadowsOn == 0u || shadowPos.w <= 0.0)
        return 1.0;
    vec3 p = shadowPos.xyz / shadowPos.w;
    vec2 uv = p.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || p.z > 1.0)
        return 1.0;
    vec2 size = max(shadowMapSize, vec2(1.0));
    vec2 texel = 1.0 / size;
    float depth = p.z - shadowBias - 2.0 * clamp(slope, 0.0, 10.0) / size.x;
    // 3 x 3 taps one texel apart: a soft edge a few texels wide.
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            lit += depth <= texture(Texture2, uv + vec2(x, y) * texel).r ? 1.0 : 0.0;
    return lit / 9.0;
}

// The test for an unlit surface (no normal): the plain bias.
float ShadowFactor(vec4 shadowPos)
{
    return ShadowFactorSloped(shadowPos, 0.0);
}

// The test for a lit surface with unit normal N, biased by its slope to the shadow light.
float ShadowFactor(vec4 shadowPos, vec3 N)
{
    vec3 d = directionalCount > 0 ? directionalLights[0].direction.xyz : vec3(0.0);
    if (dot(d, d) <= 0.0)
        return ShadowFactorSloped(shadowPos, 0.0);
    float nl = clamp(dot(N, normalize(d)), 0.05, 1.0);
    return ShadowFactorSloped(shadowPos, sqrt(1.0 - nl * nl) / nl);
}
