// A deep blue lit by the crests of two crossing wave layers.
varying vec2 Waves1;
varying vec2 Waves2;
// The sea fades into the fog before the grid's edge (1,900 units out), so
// it meets the fog colour the frame is cleared to without a band.
uniform vec4 CameraPos;
uniform vec4 SceneFogColor;
varying vec3 World;

float FogAmount() { return smoothstep(400.0, 1800.0, length(World.xy - CameraPos.xy)); }

void main() {
  float Crest = 0.25 * (sin(Waves1.x) * sin(Waves1.y) + sin(Waves2.x) * sin(Waves2.y));
  vec3 Sea = vec3(0.05, 0.30 + 0.10 * Crest, 0.50 + 0.15 * Crest);
  gl_FragColor = vec4(mix(Sea, SceneFogColor.rgb, FogAmount()), 1.0);
}
