// Lightning bolt strokes: the glow texture's alpha shapes the stroke, the vertex alpha and
// u_opacity (the flash's fade, up to 1.2) its strength; drawn with additive blending.
varying vec4 v_color;
varying vec2 v_texCoord;

uniform float u_opacity;

void main()
{
    vec4 glow = texture2D(CC_Texture0, v_texCoord);
    float strength = clamp(glow.a * v_color.a * u_opacity, 0.0, 1.0);
    gl_FragColor = vec4(v_color.rgb * vec3(0.75, 0.85, 1.0) + vec3(0.25, 0.15, 0.0) * strength, strength);
}
