// The coloured square of an outside service with its wordmark and, when asked, its state label.
import type { ReactNode } from "react";
import { classeComposee, Icone } from "../../kit";
import type { ServiceConnexion } from "./catalogue";
import styles from "./connexions.module.css";

export type EtatTuile = "branche" | "articles" | "erreur" | "bientot";

export const LIBELLES_TUILE: Record<EtatTuile, string> = {
  branche: "Branché",
  articles: "Articles seulement",
  erreur: "Erreur",
  bientot: "Bientôt",
};

interface Aspect {
  fond: string;
  texte?: string;
  bordure?: boolean;
  marque: ReactNode;
}

const deux = (haut: ReactNode, bas: string) => (
  <>
    <span>{haut}</span>
    <span className={styles.marqueBas}>{bas}</span>
  </>
);

const GOOGLE = [
  ["G", "#4285F4"],
  ["o", "#EA4335"],
  ["o", "#FBBC05"],
  ["g", "#4285F4"],
  ["l", "#34A853"],
  ["e", "#EA4335"],
].map(([l, c], i) => (
  <span key={i} style={{ color: c }}>
    {l}
  </span>
));

const ASPECTS: Record<string, Aspect> = {
  app_brenmoor: { fond: "#38B6FF", marque: "brenmoor." },
  meta: {
    fond: "radial-gradient(circle at 30% 107%, #fdf497 0%, #fdf497 5%, #fd5949 45%, #d6249f 60%, #285AEB 90%)",
    marque: deux("Instagram", "& Facebook"),
  },
  shopify: { fond: "#95BF47", marque: "shopify" },
  impact: { fond: "#F26B21", marque: deux("impact", "Ticketmaster") },
  tiktok: { fond: "#000", marque: "TikTok" },
  x: { fond: "#000", marque: "X" },
  stripe: { fond: "#635BFF", marque: "stripe" },
  sumup: { fond: "#000", marque: "SumUp" },
  qonto: { fond: "#1D1D1B", marque: "Qonto" },
  google_agenda: { fond: "#fff", texte: "#3c4043", bordure: true, marque: deux(GOOGLE, "Agenda") },
  mail_gmail: { fond: "#fff", texte: "#EA4335", bordure: true, marque: deux("M", "Gmail") },
  mail_outlook: { fond: "#0078D4", marque: "Outlook" },
  mail_icloud: { fond: "#3693F3", marque: deux("iCloud", "Mail") },
  mail_imap: { fond: "var(--surface-2)", texte: "var(--texte)", bordure: true, marque: deux(<Icone nom="mail" taille={18} />, "IMAP") },
  notion: { fond: "#fff", texte: "#191919", bordure: true, marque: "Notion" },
};

export function TuileConnexion({ service, etat, petite }: { service: ServiceConnexion; etat?: EtatTuile | null; petite?: boolean }) {
  const aspect = ASPECTS[service.id] ?? { fond: service.couleur ?? "var(--accent)", marque: service.nom };
  const classes = [styles.tuile, petite && styles.tuilePetite, aspect.bordure && styles.tuileBordee].filter(Boolean).join(" ");
  return (
    <div className={classes} style={{ background: aspect.fond, color: aspect.texte ?? "#fff" }} aria-hidden={petite || undefined}>
      <span className={styles.marque}>{aspect.marque}</span>
      {etat && <span className={`${styles.etiquette} ${styles[classeComposee("etiquette", etat)]}`}>{LIBELLES_TUILE[etat]}</span>}
    </div>
  );
}
