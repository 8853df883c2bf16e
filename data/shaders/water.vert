// The water grid carries no texture coordinates: the waves are taken from
// the position, scaled by DeltaTex.xy.
uniform vec4 DeltaTex;
uniform float WorldTime;
varying vec2 Waves;
varying vec3 World;

void main() {
  World = gl_Vertex.xyz;
  Waves = gl_Vertex.xy * DeltaTex.xy + vec2(WorldTime * 0.5, 0.0);
  gl_Position = ftransform();
}
