// The ground of an island in a sea at height 7: sand at the shore, grass on
// the lowlands and slopes, rock where the ground is steep or high. The slope
// comes from the vertex normals of the full-resolution map, so it does not
// change with a tile's level of detail; the ground is lit by the sun (local1),
// dimmed by the weather's daylight (local1.w) and fades into the fog with the
// distance from the eye (local0: where the fog begins and where it is
// complete, where the drawn ground may end), with a faint detail pattern near
// the eye.
uniform vec4 local0;
uniform vec4 local1;
uniform vec4 CameraPos;
uniform vec4 SceneFogColor;
varying vec3 World;
varying vec3 Normal;

const float Sea = 7.0;

void main() {
  vec3 N = normalize(Normal);
  float Above = World.z - Sea;
  float Distance = length(World - CameraPos.xyz);
  vec3 Sand = vec3(0.78, 0.72, 0.52), Grass = vec3(0.30, 0.50, 0.19), Meadow = vec3(0.22, 0.38, 0.14);
  vec3 Rock = vec3(0.48, 0.45, 0.42);
  vec3 C = mix(Sand, Grass, smoothstep(1.5, 4.0, Above));
  C = mix(C, Meadow, smoothstep(15.0, 45.0, Above));
  float Steep = 1.0 - smoothstep(0.70, 0.82, N.z);
  float High = smoothstep(95.0, 130.0, Above);
  C = mix(C, Rock, max(Steep, High));
  // Two crossing ripples of unrelated periods read as uneven ground, not tiles.
  float Detail = sin(World.x * 1.7 + sin(World.y * 0.9) * 2.0) * sin(World.y * 1.3 + sin(World.x * 0.7) * 2.0);
  C *= 1.0 + 0.07 * Detail * (1.0 - smoothstep(80.0, 250.0, Distance));
  // Without an atmosphere (no sun given) the light falls straight down.
  vec3 Sun = dot(local1.xyz, local1.xyz) > 0.0 ? normalize(local1.xyz) : vec3(0.0, 0.0, 1.0);
  float Daylight = local1.w > 0.0 ? local1.w : 1.0;
  float Light = (0.45 + 0.7 * max(dot(N, Sun), 0.0)) * Daylight;
  C *= Light;
  float Fog = smoothstep(local0.x, max(local0.y, local0.x + 1.0), Distance);
  gl_FragColor = vec4(mix(C, SceneFogColor.rgb, Fog), 1.0);
}
