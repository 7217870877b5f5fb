// The logo of a post network, drawn in a 24-unit box; another id gets the kit's link icon.
import { Icone } from "../../kit/Icone";
import { reseauPost } from "../demandes";

const COULEURS: Record<string, string> = {
  instagram: "#E1306C",
  facebook: "#1877F2",
  tiktok: "var(--texte)",
  x: "var(--texte)",
};

function Dessin({ id }: { id: string }) {
  switch (id) {
    case "instagram":
      return (
        <g fill="none" stroke="currentColor" strokeWidth="2">
          <rect x="3" y="3" width="18" height="18" rx="5" />
          <circle cx="12" cy="12" r="4.2" />
          <circle cx="17.3" cy="6.7" r="0.6" fill="currentColor" />
        </g>
      );
    case "tiktok":
      return (
        <path
          fill="currentColor"
          d={
            "M14.5 2h3.1c.3 2.3 1.7 3.9 4 4.2v3.2c-1.5 0-2.8-.4-4-1.1v6.9c0 3.7-2.7 6.3-6.2 6.3S5 18.9 " +
            "5 15.4c0-3.6 3-6.3 6.8-5.9v3.3c-1.9-.4-3.6.8-3.6 2.6 0 1.6 1.2 2.8 2.8 2.8 1.7 0 3-1.2 " +
            "3-3.2V2Z"
          }
        />
      );
    case "facebook":
      return (
        <path
          fill="currentColor"
          d="M13.6 22v-8.1h2.8l.4-3.3h-3.2V8.5c0-.9.3-1.6 1.6-1.6h1.7V4a22 22 0 0 0-2.5-.1c-2.5 0-4.2 1.5-4.2 4.3v2.4H7.4v3.3h2.8V22h3.4Z"
        />
      );
    default:
      return (
        <path
          fill="currentColor"
          d="M17.2 3h3.1l-6.8 7.7 8 10.3h-6.3l-4.9-6.4L4.7 21H1.6l7.3-8.3L1.3 3h6.4l4.4 5.9L17.2 3Zm-1.1 16.2h1.7L6.9 4.7H5.1l11 14.5Z"
        />
      );
  }
}

export function IconeReseau({ id, taille = 16, couleur }: { id: string; taille?: number; couleur?: string }) {
  const connu = id in COULEURS;
  const teinte = couleur ?? COULEURS[id] ?? "var(--doux)";
  if (!connu) {
    return (
      <span style={{ color: teinte, display: "inline-flex" }} data-reseau={id}>
        <Icone nom="lien" taille={taille} />
      </span>
    );
  }
  return (
    <svg
      width={taille}
      height={taille}
      viewBox="0 0 24 24"
      style={{ color: teinte }}
      role="img"
      aria-label={reseauPost(id)?.nom ?? id}
      data-reseau={id}
    >
      <Dessin id={id} />
    </svg>
  );
}
