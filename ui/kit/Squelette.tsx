// Loading placeholders shaped like the content they stand for.
const LARGEURS = [62, 48, 71, 55, 66, 43, 58, 69, 51, 64];

function largeur(i: number): string {
  return `${LARGEURS[i % LARGEURS.length]}%`;
}

function Barre({ i, classe = "sq-texte" }: { i: number; classe?: string }) {
  return <span className={`sq ${classe}`} style={{ width: largeur(i) }} />;
}

export function Squelette({ lignes = 6, type = "tableau" }: { lignes?: number; type?: "chiffres" | "cartes" | "tableau" }) {
  const etiquette = { "aria-busy": true, "aria-label": "Chargement", role: "status" } as const;
  if (type === "chiffres") {
    const n = Math.min(5, Math.max(1, lignes));
    return (
      <div className="squelette sq-chiffres" {...etiquette}>
        {Array.from({ length: n }, (_, i) => (
          <div key={i} className="sq-chiffre">
            <Barre i={i} />
            <Barre i={i + 1} classe="sq-grand" />
          </div>
        ))}
      </div>
    );
  }
  const n = Math.max(1, lignes);
  if (type === "cartes") {
    return (
      <div className="squelette sq-cartes" {...etiquette}>
        {Array.from({ length: n }, (_, i) => (
          <div key={i} className="sq-carte">
            <Barre i={i} classe="sq-grand" />
            <Barre i={i + 1} />
            <Barre i={i + 2} />
          </div>
        ))}
      </div>
    );
  }
  return (
    <div className="squelette sq-tableau" {...etiquette}>
      <div className="sq-outils">
        <Barre i={0} />
      </div>
      <div className="sq-entete">
        <Barre i={1} />
      </div>
      {Array.from({ length: n }, (_, i) => (
        <div key={i} className="sq-ligne">
          <span className="sq sq-rond" />
          <span className="sq-textes">
            <Barre i={i} />
            <Barre i={i + 3} classe="sq-petit" />
          </span>
          <span className="sq sq-badge" />
          <span className="sq sq-montant" />
        </div>
      ))}
    </div>
  );
}
