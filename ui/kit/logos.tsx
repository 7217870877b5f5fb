// The built-in logo artwork shown by the firm logo of the main screen.
import logoPelvarin from "../assets/logo-pelvarin.png";

/** The logo image of the client firm whose slug is `pelvarin`. */
export const LOGO_CLIENT: string = logoPelvarin;

/** The maker's vector logo: three glyphs in the current text colour and a blue square. */
export function LogoMaison({ hauteur = 28 }: { hauteur?: number }) {
  return (
    <svg viewBox="0 0 1946 967" height={hauteur} width={(hauteur * 1946) / 967} role="img" aria-label="Brenmoor">
      <g fill="currentColor">
        <path d="M0 0h220c190 0 300 80 300 230 0 90-50 150-130 180 100 25 160 95 160 200 0 160-120 250-330 250H0z" />
        <path transform="translate(-40 0)" d="M640 0h220l330 600V0h200v860h-210L850 260v600H640z" />
        <path transform="translate(-80 0)" d="M1480 0h200v860h-200z" />
      </g>
      <rect x="1763" y="535" width="183" height="183" fill="#38B6FF" />
    </svg>
  );
}
