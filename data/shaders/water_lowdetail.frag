// The mean colour of the near water, faded into the fog like it.
// The sea fades into the fog before the grid's edge (1,900 units out), so
// it meets the fog colour the frame is cleared to without a band.
uniform vec4 CameraPos;
uniform vec4 SceneFogColor;
varying vec3 World;

float FogAmount() { return smoothstep(400.0, 1800.0, length(World.xy - CameraPos.xy)); }
void main() {
  gl_FragColor = vec4(mix(vec3(0.05, 0.30, 0.50), SceneFogColor.rgb, FogAmount()), 1.0);
}
