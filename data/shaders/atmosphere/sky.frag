// The sky's colour: sunlight scattered by the air (Rayleigh, local2) and by
// haze (Mie, local3) towards the eye, dimmed by the air the sunlight crossed,
// under a cloud layer (Texture0). local1 is the direction towards the sun.
// By night the sky turns transparent over the stars drawn before it. Near
// the horizon it turns into the fog colour, which the weather sets to this
// sky's own colour there, so the fogged sea and ground meet it without a seam.
uniform vec4 local1;
uniform vec4 local2;
uniform vec4 local3;
uniform vec4 SceneFogColor;
uniform sampler2D Texture0;
varying vec3 Dir;

const float AirScale = 250.0;   // metres of air a unit of path stands for, times 1e-3
const float Brightness = 3.0;

vec3 Scatter(vec3 V, vec3 S) {
  vec3 Beta = local2.rgb + local3.rgb;
  float Mu = dot(V, S);
  // The air crossed grows as the sun sinks and as the eye looks lower.
  float SunPath = 1.0 / max(S.z + 0.12, 0.02);
  float ViewPath = 1.0 / max(V.z + 0.05, 0.05);
  vec3 Sunlight = exp(-Beta * SunPath * AirScale);
  float PhaseR = 0.75 * (1.0 + Mu * Mu);
  const float G = 0.76;
  float PhaseM = 0.08 * (1.0 - G * G) / pow(1.0 + G * G - 2.0 * G * Mu, 1.5);
  vec3 InScatter = (local2.rgb * PhaseR + local3.rgb * PhaseM) / Beta * (1.0 - exp(-Beta * ViewPath * AirScale));
  return InScatter * Sunlight * Brightness;
}

void main() {
  vec3 V = normalize(Dir);
  vec3 S = normalize(local1.xyz);
  float Day = smoothstep(-0.1, 0.1, S.z);
  vec3 Sky = Scatter(V, S) * Day;
  vec4 Cloud = texture2D(Texture0, gl_TexCoord[0].xy * 2.0);
  vec3 CloudLight = Cloud.rgb * mix(0.08, 1.0, Day);
  vec3 Colour = mix(Sky, CloudLight, Cloud.a);
  float Alpha = max(Day, Cloud.a);
  float Haze = 1.0 - smoothstep(0.0, 0.12, V.z);
  gl_FragColor = mix(vec4(Colour * Alpha, Alpha), vec4(SceneFogColor.rgb, 1.0), Haze);
}
