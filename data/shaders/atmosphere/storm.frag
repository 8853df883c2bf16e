// A storm's cloud layer (Texture0, its colour), turning into the fog colour
// near the horizon as the clear sky does, so the fogged sea and ground meet
// it without an outline; the weather sets the fog colour to the storm's, or
// to the flash's while the lightning lights the layer.
uniform vec4 SceneFogColor;
uniform sampler2D Texture0;
varying vec3 Dir;

void main() {
  vec3 V = normalize(Dir);
  vec3 Layer = texture2D(Texture0, gl_TexCoord[0].xy).rgb;
  float Haze = 1.0 - smoothstep(0.0, 0.12, V.z);
  gl_FragColor = vec4(mix(Layer, SceneFogColor.rgb, Haze), 1.0);
}
