#version 120
// Per-pixel lighting with light 0 and the front material, darkened by the
// variance shadow map, with the ambient term scaled by the occlusion picture
// and a share of the mirrored scene mixed in (room floors).

uniform sampler2D Texture;
uniform sampler2D g_samShadowMap;
uniform sampler2D g_samReflectionMap;
uniform sampler2D g_samSSAO;
uniform mat4 g_mInvViewLightViewMatrix;
uniform mat4 g_mLightProjTexCoordMatrix;
uniform mat4 g_mRefTransMatrix;
uniform float g_fLightFarClipZ;
uniform vec2 g_vTexelBias;
uniform int WALL;
uniform float g_fRefFactor;

varying vec3 vNormal;
varying vec3 vEyePosition;
varying vec4 vClipPosition;

// 1 where light 0 reaches the point, down to 0 in full shadow.
float lightReach(vec3 eyePosition)
{
    vec4 lightView = g_mInvViewLightViewMatrix * vec4(eyePosition, 1.0);
    float depth = lightView.z / g_fLightFarClipZ;
    vec4 texCoord = g_mLightProjTexCoordMatrix * lightView;
    if (texCoord.w <= 0.0)
        return 1.0;
    vec2 uv = texCoord.xy / texCoord.w;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0)
        return 1.0;
    vec2 moments = texture2D(g_samShadowMap, uv).xy;
    if (depth <= moments.x + 0.001)
        return 1.0;
    float variance = max(moments.y - moments.x * moments.x, 0.00002);
    float d = depth - moments.x;
    float p = variance / (variance + d * d);
    // Cuts off the faint tail of the bound, which shows as light bleeding.
    return smoothstep(0.3, 1.0, p);
}

void main()
{
    // The side of the surface the eye sees, whichever way its triangles wind (the ground
    // slab winds clockwise seen from above).
    vec3 normal = normalize(vNormal);
    if (dot(normal, vEyePosition) > 0.0)
        normal = -normal;
    vec4 lightPosition = gl_LightSource[0].position;
    vec3 toLight = lightPosition.w == 0.0 ? normalize(lightPosition.xyz)
                                          : normalize(lightPosition.xyz - vEyePosition);
    vec3 toEye = normalize(-vEyePosition);

    float reach = lightReach(vEyePosition);
    // Thin walls shadow themselves at grazing light; keep part of the light.
    if (WALL == 1)
        reach = mix(0.4, 1.0, reach);

    vec2 screen = (vClipPosition.xy / vClipPosition.w) * 0.5 + 0.5 + g_vTexelBias;
    float open = texture2D(g_samSSAO, screen).r;

    float diffuseTerm = max(dot(normal, toLight), 0.0);
    float specularTerm = 0.0;
    if (diffuseTerm > 0.0 && gl_FrontMaterial.shininess > 0.0)
        specularTerm = pow(max(dot(reflect(-toLight, normal), toEye), 0.0), gl_FrontMaterial.shininess);

    // As fixed function: the scene's and light 0's ambient, the material's emission.
    vec4 ambient = (gl_FrontLightProduct[0].ambient + gl_LightModel.ambient * gl_FrontMaterial.ambient) * open
                 + gl_FrontMaterial.emission;
    vec4 diffuse = gl_FrontLightProduct[0].diffuse * diffuseTerm * reach;
    vec4 specular = gl_FrontLightProduct[0].specular * specularTerm * reach;
    vec4 texel = texture2D(Texture, gl_TexCoord[0].st);

    vec3 colour = (ambient.rgb + diffuse.rgb) * texel.rgb + specular.rgb;

    vec4 mirror = g_mRefTransMatrix * vec4(vEyePosition, 1.0);
    if (g_fRefFactor > 0.0 && mirror.w > 0.0)
        colour = mix(colour, texture2D(g_samReflectionMap, mirror.xy / mirror.w).rgb, g_fRefFactor);

    gl_FragColor = vec4(colour, gl_FrontMaterial.diffuse.a);
}
