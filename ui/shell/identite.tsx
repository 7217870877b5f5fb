// The product's logo (its symbol beside its name), and a firm's logo.
import { LogoMaison, LOGO_CLIENT, themeEntreprise, type Entreprise } from "../kit";
import { useUrlSignee } from "../donnees";
import { SymboleAppli } from "./symbole";
import styles from "./identite.module.css";

export { SymboleAppli } from "./symbole";

export function LogoAppli({ hauteur = 40, by = true }: { hauteur?: number; by?: boolean }) {
  return (
    <span className={styles.logoAppli} role="img" aria-label="Vestrio by Brenmoor" style={{ height: hauteur }}>
      <SymboleAppli taille={1.05 * hauteur} />
      <span className={styles.logoAppliTextes} aria-hidden="true">
        <span className={styles.logoAppliNom} style={{ fontSize: hauteur * (by ? 0.62 : 0.8) }}>
          vestrio
        </span>
        {by && (
          <span className={styles.logoAppliBy} style={{ fontSize: hauteur * 0.26 }}>
            by Brenmoor
          </span>
        )}
      </span>
    </span>
  );
}

export function LogoEntreprise({
  entreprise,
  hauteur = 26,
  sombre,
}: {
  entreprise: Entreprise | null;
  hauteur?: number;
  sombre?: boolean;
}) {
  const clair = useUrlSignee(typeof entreprise?.logo_url === "string" ? entreprise.logo_url : null);
  const fonce = useUrlSignee(typeof entreprise?.logo_sombre_url === "string" ? entreprise.logo_sombre_url : null);
  const affichageSombre = sombre ?? themeEntreprise(entreprise).mode === "sombre";
  const nom = entreprise?.nom ?? "";
  const image = (src: string, alt: string) => (
    <img className={styles.logoEntreprise} src={src} alt={alt} style={{ height: 1.25 * hauteur }} />
  );
  if (entreprise?.slug === "brenmoor") return <LogoMaison hauteur={hauteur} />;
  if (affichageSombre && fonce) return image(fonce, nom);
  if (entreprise?.slug === "pelvarin") return image(LOGO_CLIENT, "Pelvarin");
  if (clair) return image(clair, nom);
  return (
    <span
      className={styles.logoEntrepriseTexte}
      style={{ fontSize: 0.8 * hauteur, fontWeight: 800, letterSpacing: "-0.03em", color: "var(--accent)" }}
    >
      {nom}
    </span>
  );
}
