// The mean colour of the near water, faded into the fog like it.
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
void main() {
  gl_FragColor = vec4(mix(vec3(0.05, 0.30, 0.50) * Daylight(), SceneFogColor.rgb, FogAmount()), 1.0);
}
