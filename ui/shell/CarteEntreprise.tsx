// A firm's card on the firm choice, also used as the live preview of a firm being created.
import { themeEntreprise, type Entreprise } from "../kit";
import { LogoEntreprise } from "./identite";
import styles from "./ChoixEntreprise.module.css";

export function CarteEntreprise({ e, onClick, apercu }: { e: Entreprise; onClick?: () => void; apercu?: boolean }) {
  const theme = themeEntreprise(e);
  const nom = e.nom?.trim() ?? "";
  const description = typeof e.description === "string" ? e.description.trim() : "";
  const contenu = (
    <>
      <span
        className={styles.carteEntrepriseZone}
        style={{ background: theme.fond, color: theme.texte, ["--accent" as string]: theme.accent }}
      >
        {nom ? (
          <LogoEntreprise entreprise={e} hauteur={30} sombre={theme.mode === "sombre"} />
        ) : (
          <span style={{ color: theme.accent, fontWeight: 800 }}>Ton entreprise</span>
        )}
      </span>
      <strong className={styles.carteEntrepriseNom}>{nom || "Nom de l'entreprise"}</strong>
      <span className={`${styles.carteEntrepriseDescription} doux`}>{description || (apercu ? "Ce que fait ton entreprise" : "")}</span>
    </>
  );
  if (apercu) return <div className={`${styles.carteEntreprise} ${styles.apercu}`}>{contenu}</div>;
  return (
    <button type="button" className={styles.carteEntreprise} onClick={onClick}>
      {contenu}
    </button>
  );
}
