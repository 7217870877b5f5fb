// The shop's section: its link with a live preview, and the optional key section for orders and customers.
import { Champ } from "../../../kit";
import { Champs, Etapes } from "./Etapes";
import { ETAPES_SHOPIFY, EXEMPLE_BOUTIQUE, PREFIXE_SHOPIFY } from "./formulaires";
import type { CleBoutique, Valeurs } from "./regles";
import type { EtatApercu } from "./useApercu";
import styles from "./fiche.module.css";

const RESTE = "Il reste sur le serveur, jamais affiché à l'équipe.";

function Apercu({ apercu }: { apercu: EtatApercu }) {
  if (apercu.etat === "aucun") return null;
  if (apercu.etat === "attente") return <p className={`doux ${styles.apercu}`}>On cherche la boutique…</p>;
  if (apercu.etat === "erreur")
    return (
      <p className={`ton-rouge ${styles.apercu}`} role="alert">
        {apercu.texte}
      </p>
    );
  const { nom, articles, lien } = apercu.apercu;
  return (
    <p className={styles.apercu}>
      <strong>{nom}</strong> {articles === null ? "Boutique trouvée" : `${articles} articles publiés`} · {lien.replace(/^https?:\/\//, "")}
    </p>
  );
}

export function SectionBoutique({
  valeurs,
  onChange,
  cle,
  onCle,
  apercu,
  connectee,
}: {
  valeurs: Valeurs;
  onChange: (cle: string, valeur: string) => void;
  cle: CleBoutique;
  onCle: (cle: CleBoutique) => void;
  apercu: EtatApercu;
  connectee: boolean;
}) {
  return (
    <div className={styles.section}>
      <Champ
        label="Lien de ta boutique"
        aide={`Le lien que tes clients connaissent : ex. ${EXEMPLE_BOUTIQUE} (ou la page d'un article, ça marche aussi).`}
      >
        <input
          type="text"
          name="lien"
          placeholder={EXEMPLE_BOUTIQUE}
          value={valeurs.lien ?? ""}
          autoComplete="off"
          spellCheck={false}
          autoFocus={!connectee}
          onChange={(e) => onChange("lien", e.target.value)}
        />
      </Champ>
      <Apercu apercu={apercu} />
      {!connectee && (
        <label className={styles.case}>
          <input type="checkbox" checked={cle !== null} onChange={(e) => onCle(e.target.checked ? "jeton" : null)} />
          <span>
            Aussi les commandes, les clients et le stock exact
            <small className="doux">Il faut une petite appli Shopify (5 minutes).</small>
          </span>
        </label>
      )}
      {cle && (
        <>
          <Etapes titre="Créer la clé Shopify" etapes={ETAPES_SHOPIFY} />
          {cle === "jeton" ? (
            <>
              <Champs
                valeurs={valeurs}
                onChange={onChange}
                premierActif={connectee}
                champs={[
                  { cle: "jeton", label: "Jeton de l'API Admin", secret: true, aide: `Il commence par ${PREFIXE_SHOPIFY}. ${RESTE}` },
                ]}
              />
              <button type="button" className={styles.lien} onClick={() => onCle("client")}>
                Utiliser plutôt l'identifiant client et la clé secrète
              </button>
            </>
          ) : (
            <>
              <Champs
                valeurs={valeurs}
                onChange={onChange}
                premierActif={connectee}
                champs={[
                  { cle: "client_id", label: "Client ID" },
                  { cle: "client_secret", label: "Client secret", secret: true, aide: RESTE },
                ]}
              />
              <button type="button" className={styles.lien} onClick={() => onCle("jeton")}>
                J'ai déjà un jeton qui commence par {PREFIXE_SHOPIFY}
              </button>
            </>
          )}
        </>
      )}
    </div>
  );
}
