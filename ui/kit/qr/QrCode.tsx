// A QR code drawn as SVG: black modules on white, crisp edges, a quiet zone of 4 modules on every
// side. A text too long for any version shows the encoder's message instead.
import { useMemo } from "react";
import { cheminQr, encoderQr } from "./encoderQr";

const ZONE_CALME = 4;

export function QrCode({ texte, taille = 220, label }: { texte: string; taille?: number; label: string }) {
  const dessin = useMemo(() => {
    try {
      const m = encoderQr(texte);
      return { cote: m.length, chemin: cheminQr(m) };
    } catch (e) {
      return { erreur: e instanceof Error ? e.message : String(e) };
    }
  }, [texte]);
  if ("erreur" in dessin) return <p role="alert">{dessin.erreur}</p>;
  const vue = dessin.cote + 2 * ZONE_CALME;
  return (
    <svg
      role="img"
      aria-label={label}
      width={taille}
      height={taille}
      viewBox={`${-ZONE_CALME} ${-ZONE_CALME} ${vue} ${vue}`}
      shapeRendering="crispEdges"
      xmlns="http://www.w3.org/2000/svg"
    >
      <rect x={-ZONE_CALME} y={-ZONE_CALME} width={vue} height={vue} fill="#fff" />
      <path d={dessin.chemin} fill="#000" />
    </svg>
  );
}
