// The product's symbol: three bars, drawn without anything of the service, so the opening screen needs nothing else.
export const COULEUR_SYMBOLE = "#E2263B";

const BARRES = [
  { y: 20, largeur: 68, opacite: 1 },
  { y: 43, largeur: 50, opacite: 0.75 },
  { y: 66, largeur: 32, opacite: 0.5 },
];

export function SymboleAppli({ taille = 28, couleur = COULEUR_SYMBOLE, classe }: { taille?: number; couleur?: string; classe?: string }) {
  return (
    <svg viewBox="0 0 100 100" width={taille} height={taille} className={classe} aria-hidden="true">
      {BARRES.map((b) => (
        <rect key={b.y} x={16} y={b.y} width={b.largeur} height={14} rx={7} fill={couleur} opacity={b.opacite} />
      ))}
    </svg>
  );
}
