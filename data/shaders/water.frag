// A deep blue lit by the crests of two layers of waves (Waves1, Waves2: the
// position scaled by DeltaTex and moved with the time). Each layer is smooth
// noise of random cells, its finer octave turned against the coarser one and
// fading with the distance, so the sea seen from above shows no regular
// lattice of cells and no fine pattern flickers far out.
varying vec2 Waves1;
varying vec2 Waves2;
// The sea fades into the fog with the distance along it, as the ground does
// (local0: where the fog begins and where it is complete, from the eye), and
// into the haze near the horizon; it darkens with the weather's daylight
// (local1.w).
uniform vec4 CameraPos;
uniform vec4 SceneFogColor;
uniform vec4 local0;
uniform vec4 local1;
varying vec3 World;

float FogAmount() {
  float Far = smoothstep(local0.x, max(local0.y, local0.x + 1.0), length(World.xy - CameraPos.xy));
  // Seen at a grazing angle the sea turns into the haze over the horizon,
  // as the sky does above it, however low the eye.
  float Down = (CameraPos.z - World.z) / length(CameraPos.xyz - World);
  return max(Far, 1.0 - smoothstep(0.0, 0.05, Down));
}
float Daylight() { return local1.w > 0.0 ? local1.w : 1.0; }

// A value in [0, 1) for each whole cell.
float Hash(vec2 Cell) { return fract(sin(dot(Cell, vec2(127.1, 311.7))) * 43758.5453); }

// Noise in [-1, 1], smooth between the cells' values.
float Noise(vec2 P) {
  vec2 Cell = floor(P), F = fract(P);
  vec2 S = F * F * (3.0 - 2.0 * F);
  float Low = mix(Hash(Cell), Hash(Cell + vec2(1.0, 0.0)), S.x);
  float High = mix(Hash(Cell + vec2(0.0, 1.0)), Hash(Cell + vec2(1.0, 1.0)), S.x);
  return 2.0 * mix(Low, High, S.y) - 1.0;
}

void main() {
  // The finer octave fades out where a pixel spans several of its cells.
  float Fine = 1.0 - smoothstep(150.0, 900.0, length(CameraPos.xyz - World));
  float Layer1 = Noise(Waves1) + 0.5 * Fine * Noise(mat2(0.8, 0.6, -0.6, 0.8) * Waves1 * 2.3 + 17.0);
  float Layer2 = Noise(Waves2 * 0.7 + 5.0) + 0.5 * Fine * Noise(mat2(0.5, -0.87, 0.87, 0.5) * Waves2 * 1.9);
  float Crest = 0.35 * (Layer1 + Layer2);
  vec3 Sea = vec3(0.05, 0.30 + 0.10 * Crest, 0.50 + 0.15 * Crest);
  gl_FragColor = vec4(mix(Sea * Daylight(), SceneFogColor.rgb, FogAmount()), 1.0);
}
