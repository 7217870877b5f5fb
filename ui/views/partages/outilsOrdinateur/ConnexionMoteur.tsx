// The engine's activation on this computer: install the tool, then sign in through the browser and the
// code the sign-in page shows. Shown only while the engine is not signed in.
import { useState, type KeyboardEvent } from "react";
import { commandesNatives, texteErreur } from "../../../donnees";
import { Bouton, useContexte, useEvenementNatif } from "../../../kit";
import styles from "./outilsOrdinateur.module.css";

export const CONNEXION_RATEE = "La connexion n'a pas abouti. Recommence : clique sur « Se connecter ».";

type Etape = null | "installe" | "connexion";

export function ConnexionMoteur() {
  const { claude, setClaude } = useContexte();
  const [etape, setEtape] = useState<Etape>(null);
  const [adresse, setAdresse] = useState("");
  const [code, setCode] = useState("");
  const [envoye, setEnvoye] = useState(false);
  const [erreur, setErreur] = useState("");

  useEvenementNatif("claude-login-url", (charge) => {
    if (typeof charge === "string") setAdresse(charge);
  });
  useEvenementNatif("claude-login-fin", () => {
    void commandesNatives
      .claudeStatut()
      .then(
        (statut) => {
          setClaude(statut);
          if (!statut.connecte) setErreur(CONNEXION_RATEE);
        },
        (e) => setErreur(texteErreur(e)),
      )
      .finally(() => {
        setEtape(null);
        setEnvoye(false);
        setCode("");
      });
  });

  if (claude?.connecte) return null;

  const installer = async () => {
    setErreur("");
    setEtape("installe");
    try {
      await commandesNatives.claudeInstaller();
      setClaude(await commandesNatives.claudeStatut());
    } catch (e) {
      setErreur(texteErreur(e));
    } finally {
      setEtape(null);
    }
  };

  const seConnecter = async () => {
    setErreur("");
    setAdresse("");
    setCode("");
    setEnvoye(false);
    setEtape("connexion");
    try {
      await commandesNatives.claudeConnexion();
    } catch (e) {
      setErreur(texteErreur(e));
      setEtape(null);
    }
  };

  const envoyer = async () => {
    if (!code.trim() || envoye) return;
    setErreur("");
    try {
      await commandesNatives.claudeCode(code.trim());
      setEnvoye(true);
    } catch (e) {
      setErreur(texteErreur(e));
    }
  };

  const surTouche = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== "Enter") return;
    e.preventDefault();
    void envoyer();
  };

  const installe = claude?.installe ?? false;
  return (
    <div className={styles.panneau} data-testid="connexion-moteur">
      <h3 className={styles.titre}>Active la création de posts</h3>
      <p className={styles.texte}>Pour générer tes posts, Vestrio active son moteur d'IA sur cet ordinateur. À faire une seule fois.</p>
      {!installe && (
        <Bouton variante="principal" disabled={etape === "installe"} onClick={() => void installer()}>
          {etape === "installe" ? "Installation… (1 à 2 minutes)" : "1. Installer le moteur"}
        </Bouton>
      )}
      {installe && etape !== "connexion" && (
        <Bouton variante="principal" onClick={() => void seConnecter()}>
          2. Se connecter
        </Bouton>
      )}
      {installe && etape === "connexion" && (
        <div className={styles.connexion}>
          <ol className={styles.consignes}>
            <li>
              Une page de connexion vient de s'ouvrir dans ton navigateur
              {adresse && (
                <>
                  {" (sinon "}
                  <button
                    type="button"
                    className={styles.lien}
                    onClick={() => void commandesNatives.systeme.ouvrirUrl(adresse).catch(() => null)}
                  >
                    clique ici
                  </button>
                  )
                </>
              )}
              . Connecte-toi et clique sur « Autoriser ».
            </li>
            <li>La page t'affiche un code : copie-le et colle-le ici.</li>
          </ol>
          <div className={styles.ligneCode}>
            <input
              className={styles.saisie}
              aria-label="Code de connexion"
              placeholder="Colle le code ici"
              spellCheck={false}
              autoFocus
              value={code}
              onChange={(e) => setCode(e.target.value)}
              onKeyDown={surTouche}
            />
            <Bouton variante="principal" disabled={!code.trim() || envoye} onClick={() => void envoyer()}>
              {envoye ? "Vérification…" : "Valider"}
            </Bouton>
          </div>
          <button type="button" className={styles.lien} onClick={() => void seConnecter()}>
            Recommencer
          </button>
        </div>
      )}
      {erreur && (
        <p className={styles.erreur} role="alert">
          {erreur}
        </p>
      )}
    </div>
  );
}
