// Shared by the vertex programs: the camera constants and the per-instance data.
//
// Matrix reading: a matrix of the constant blocks or of the instance data is read as a mat4 from
// its 16 floats in memory order and multiplied as `p * M`. The camera matrices (row-vector
// matrices stored transposed) then give p M, and a world or GUI matrix stored row by row gives
// M p with its translation in floats 3, 7 and 11.

layout(std140) uniform CameraConstants {
    mat4 cameraViewProjection;
    mat4 cameraScreen;
    mat4 cameraShadowViewProjection;
    vec4 cameraPosition;
    vec4 cameraUp;
    vec4 cameraRight;
};

// The current instance buffer: texelsPerInstance vec4 texels per instance.
uniform samplerBuffer InstanceData;

vec4 InstanceTexel(int texelsPerInstance, int k)
{
    return texelFetch(InstanceData, gl_InstanceID * texelsPerInstance + k);
}

mat4 InstanceMatrix(int texelsPerInstance, int first)
{
    return mat4(InstanceTexel(texelsPerInstance, first), InstanceTexel(texelsPerInstance, first + 1),
                InstanceTexel(texelsPerInstance, first + 2), InstanceTexel(texelsPerInstance, first + 3));
}

// A normal of the mesh in world space: by the inverse transpose of the world matrix's 3 x 3 part
// (with world read as above that is inverse(mat3(world)) * n), so that scaled meshes keep their
// normals at right angles to their surfaces. A world matrix that flattens the mesh gives the
// plain turned normal.
vec3 WorldNormal(mat4 world, vec3 n)
{
    mat3 m = mat3(world);
    float det = determinant(m);
    if (abs(det) <= 1e-12)
        return (vec4(n, 0.0) * world).xyz;
    return inverse(m) * n;
}
