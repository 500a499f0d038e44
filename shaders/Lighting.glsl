// Shared by the lit pixel programs: the frame constants, the lights, the sky light and the
// shadow-map test.
//
// A directional light's stored direction points from the scene toward the light: the shadow
// camera sits at focus + direction x distance / 2 and looks back along -direction, and the
// shading here lights the faces whose normal turns toward +direction. A spot light shines along
// its stored direction.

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
    vec4 direction;  // xyz, cosine of the cone angle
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

void AddLight(inout LightSum sum, vec3 N, vec3 V, vec3 L, vec3 colour, bool withSpecular)
{
    float nl = max(dot(N, L), 0.0);
    sum.diffuse += colour * nl;
    if (withSpecular && nl > 0.0) {
        vec3 H = normalize(L + V);
        sum.specular += colour * pow(max(dot(N, H), 0.0), max(specularExponent, 1.0)) * specularIntensity;
    }
}

// P world position, N unit normal; shadow scales the first directional light (the shadow light).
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
        float cone = smoothstep(cosCone, mix(cosCone, 1.0, 0.2), dot(-L, normalize(axis)));
        AddLight(sum, N, V, L, spotLights[i].colour.rgb * spotLights[i].colour.a * fade * cone, withSpecular);
    }

    // The sky light: a tiled texture laid over the world's x-z plane, scrolled and tinted.
    vec2 skyUV = P.xz * skyLightInverseSize + skyLightOffset;
    sum.diffuse += texture(Texture5, skyUV).rgb * skyLightColour.rgb;
    return sum;
}

// 1 lit, 0 in shadow. shadowPos is the shadow camera's clip position of the point.
float ShadowFactor(vec4 shadowPos)
{
    if (shadowsOn == 0u || shadowPos.w <= 0.0)
        return 1.0;
    vec3 p = shadowPos.xyz / shadowPos.w;
    vec2 uv = p.xy * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0 || p.z > 1.0)
        return 1.0;
    vec2 texel = 1.0 / max(shadowMapSize, vec2(1.0));
    float depth = p.z - shadowBias;
    float lit = 0.0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            lit += depth <= texture(Texture2, uv + (vec2(x, y) - 0.5) * texel).r ? 1.0 : 0.0;
    return lit * 0.25;
}
