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
