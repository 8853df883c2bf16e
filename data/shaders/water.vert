// The water grid carries no texture coordinates: the waves are taken from
// the position, scaled by DeltaTex.xy, and drift with the time. Swell, the
// phases of a slow warp of the waves in turns, is taken from the position
// scaled by DeltaTex.zw and moves with the time too: the fragment program
// shifts the waves by a smooth wave of each phase, so bands of the sea drift
// against each other rather than the whole sea sliding as one pattern. Both
// are linear in the position, so they are interpolated exactly across the
// grid's triangles.
uniform vec4 DeltaTex;
uniform float WorldTime;
varying vec2 Waves;
varying vec2 Swell;
varying vec3 World;

void main() {
  World = gl_Vertex.xyz;
  Waves = gl_Vertex.xy * DeltaTex.xy + vec2(WorldTime * 0.5, 0.0);
  // One swell across the sea every 24 cells of its scale.
  Swell = gl_Vertex.yx * DeltaTex.zw / 24.0 + vec2(WorldTime * 0.056, -WorldTime * 0.043);
  gl_Position = ftransform();
}
