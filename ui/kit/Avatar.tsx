export function initiales(nom: string | null | undefined): string {
  return (nom || "?")
    .split(/[\s.@_-]+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((partie) => [...partie][0].toUpperCase())
    .join("");
}

export function Avatar({ nom, couleur, taille = 26 }: { nom?: string | null; couleur?: string | null; taille?: number }) {
  return (
    <span
      className="avatar"
      title={nom ?? undefined}
      style={{ width: taille, height: taille, fontSize: taille * 0.4, background: couleur || "var(--accent)" }}
    >
      {initiales(nom) || "?"}
    </span>
  );
}
