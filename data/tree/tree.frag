// The tree texture dimmed by the weather's daylight (local1.w) and faded into
// the fog like the ground (local0: where the fog begins and where it is
// complete, from the eye).
uniform vec4 local0;
uniform vec4 local1;
uniform vec4 CameraPos;
uniform vec4 SceneFogColor;
uniform sampler2D Texture0;
varying vec3 World;
void main() {
  vec4 Tree = texture2D(Texture0, gl_TexCoord[0].xy);
  float Daylight = local1.w > 0.0 ? local1.w : 1.0;
  float Fog = smoothstep(local0.x, max(local0.y, local0.x + 1.0), length(World - CameraPos.xyz));
  gl_FragColor = vec4(mix(Tree.rgb * Daylight, SceneFogColor.rgb, Fog), Tree.a);
}
