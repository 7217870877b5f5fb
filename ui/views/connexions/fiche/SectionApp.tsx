// The firm's own Meta or TikTok app: the one-time set-up with its return address, or the word that
// it is ready.
import { avecPoint, Bouton, toast } from "../../../kit";
import { Champs, Etapes } from "./Etapes";
import { ETAPES_META, ETAPES_TIKTOK, SITE_META, SITE_TIKTOK, type ChampCle, type EtapesApp } from "./formulaires";
import type { Valeurs } from "./regles";
import styles from "./fiche.module.css";

interface App {
  intro: string;
  etapes: EtapesApp;
  bouton: { libelle: string; adresse: string };
  champs: ChampCle[];
  prete: (firme: string) => string;
  pied?: (firme: string) => string;
}

const APPS: Record<"meta" | "tiktok", App> = {
  meta: {
    intro: "Facebook exige une « app » à ton nom avant d'envoyer les chiffres d'Instagram et de Facebook.",
    etapes: ETAPES_META,
    bouton: { libelle: `Ouvrir ${SITE_META}`, adresse: `https://${SITE_META}/apps` },
    champs: [
      { cle: "app_id", label: "ID de l'app", placeholder: "1234567890123456" },
      { cle: "secret", label: "Clé secrète", secret: true },
    ],
    prete: (firme) =>
      `L'app Meta est prête. Clique sur « Se connecter avec Facebook » : choisis la page et le compte Instagram de ` +
      `${firme}, puis « Autoriser ».`,
    pied: (firme) =>
      avecPoint(`Ton compte Instagram doit être un compte pro (Créateur ou Entreprise) relié à la page Facebook de ${firme}`),
  },
  tiktok: {
    intro: "TikTok exige une « app » à ton nom avant d'envoyer les chiffres.",
    etapes: ETAPES_TIKTOK,
    bouton: { libelle: `Ouvrir ${SITE_TIKTOK}`, adresse: `https://${SITE_TIKTOK}/` },
    champs: [
      { cle: "tt_cle", label: "Client key" },
      { cle: "tt_secret", label: "Client secret", secret: true },
    ],
    prete: (firme) => `L'app TikTok est prête. Clique sur « Se connecter avec TikTok » et autorise le compte de ${firme}.`,
  },
};

function AdresseRetour({ adresse }: { adresse: string }) {
  const copier = () =>
    void navigator.clipboard?.writeText(adresse).then(
      () => toast("Adresse copiée"),
      () => undefined,
    );
  return (
    <div className={styles.retour}>
      <input type="text" readOnly value={adresse} aria-label="Adresse de retour" onFocus={(e) => e.currentTarget.select()} />
      <Bouton taille="petit" icone="copier" onClick={copier}>
        Copier
      </Bouton>
    </div>
  );
}

export function SectionApp({
  type,
  prete,
  retour,
  firme,
  valeurs,
  onChange,
}: {
  type: "meta" | "tiktok";
  prete: boolean | null;
  retour: string;
  firme: string;
  valeurs: Valeurs;
  onChange: (cle: string, valeur: string) => void;
}) {
  const app = APPS[type];
  if (prete === null) return <p className="doux">Vérification…</p>;
  if (prete) return <p className={styles.prete}>{app.prete(firme)}</p>;
  return (
    <div className={styles.section}>
      <Etapes
        titre="À faire une seule fois pour toute l'entreprise (5 minutes)"
        intro={app.intro}
        etapes={app.etapes.etapes}
        apres={{ index: app.etapes.apresRetour, contenu: <AdresseRetour adresse={retour} /> }}
        bouton={app.bouton}
      />
      <Champs champs={app.champs} valeurs={valeurs} onChange={onChange} />
      {app.pied && <p className="doux">{app.pied(firme)}</p>}
    </div>
  );
}
