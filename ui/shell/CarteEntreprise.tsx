// A firm's card on the firm choice, also used as the live preview of a firm being created.
import { themeEntreprise, type Entreprise } from "../kit";
import { LogoEntreprise } from "./identite";

export function CarteEntreprise({ e, onClick, apercu }: { e: Entreprise; onClick?: () => void; apercu?: boolean }) {
  const theme = themeEntreprise(e);
  const nom = e.nom?.trim() ?? "";
  const description = typeof e.description === "string" ? e.description.trim() : "";
  const contenu = (
    <>
      <span className="carte-entreprise-zone" style={{ background: theme.fond, color: theme.texte, ["--accent" as string]: theme.accent }}>
        {nom ? <LogoEntreprise entreprise={e} hauteur={30} sombre={theme.mode === "sombre"} /> : <span style={{ color: theme.accent, fontWeight: 800 }}>Ton entreprise</span>}
      </span>
      <strong className="carte-entreprise-nom">{nom || "Nom de l'entreprise"}</strong>
      <span className="carte-entreprise-description doux">{description || (apercu ? "Ce que fait ton entreprise" : "")}</span>
    </>
  );
  if (apercu) return <div className="carte-entreprise apercu">{contenu}</div>;
  return <button type="button" className="carte-entreprise" onClick={onClick}>{contenu}</button>;
}
