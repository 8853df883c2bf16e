// The water grid carries no texture coordinates: the two wave layers are
// taken from the position, scaled by DeltaTex (xy: the first, zw: the second).
uniform vec4 DeltaTex;
uniform float WorldTime;
varying vec2 Waves1;
varying vec2 Waves2;
varying vec3 World;

void main() {
  World = gl_Vertex.xyz;
  Waves1 = gl_Vertex.xy * DeltaTex.xy + vec2(WorldTime * 0.5, 0.0);
  Waves2 = gl_Vertex.yx * DeltaTex.zw - vec2(0.0, WorldTime * 0.3);
  gl_Position = ftransform();
}
