// Signing in and creating an account.
import { useState, type FormEvent } from "react";
import type { Session, User } from "@supabase/supabase-js";
import { base, texteErreur, valeurDe } from "../donnees";
import { Bouton, Champ, Icone, Onglets } from "../kit";
import { CadreCompte } from "./CadreCompte";
import { messageErreurAuth } from "./erreursAuth";
import { ouvrirPageLegale } from "./pageLegale";
import styles from "./compte.module.css";

export const VERSION_CGU = "2026-10-19";

type OngletCompte = "connexion" | "creation";

function ongletDeDepart(): OngletCompte {
  return new URLSearchParams(window.location.search).get("onglet") === "creation" ? "creation" : "connexion";
}

const NOTE_OUBLI =
  "Demande à un admin de ton entreprise\u00a0: dans Équipe, il clique sur « Mot de passe " +
  "provisoire » à côté de ton nom et te le donne. Tu te connectes avec, puis tu le changes " +
  "dans Réglages › Mon compte.";

export function CarteCompte({ onConnecte, onRevoir }: { onConnecte: (session: Session) => void; onRevoir: () => void }) {
  const [onglet, setOnglet] = useState<OngletCompte>(ongletDeDepart);
  const [nom, setNom] = useState("");
  const [email, setEmail] = useState("");
  const [motDePasse, setMotDePasse] = useState("");
  const [accepte, setAccepte] = useState(false);
  const [erreur, setErreur] = useState("");
  const [occupe, setOccupe] = useState(false);
  const [note, setNote] = useState(false);
  const [confirmation, setConfirmation] = useState<string | null>(null);
  const creation = onglet === "creation";

  const changerOnglet = (id: string) => {
    setOnglet(id as OngletCompte);
    setErreur("");
    setNote(false);
  };

  const envoyer = async (e: FormEvent) => {
    e.preventDefault();
    setErreur("");
    if (creation && !accepte) {
      setErreur("Coche la case pour accepter les conditions d'utilisation.");
      return;
    }
    setOccupe(true);
    const adresse = email.trim();
    try {
      if (!creation) {
        const data = valeurDe<{ session: Session | null }>(await base.auth.signInWithPassword({ email: adresse, password: motDePasse }));
        if (data.session) onConnecte(data.session);
      } else {
        const data = valeurDe<{ session: Session | null; user: User | null }>(
          await base.auth.signUp({
            email: adresse,
            password: motDePasse,
            options: { data: { nom: nom.trim(), cgu_acceptees_le: new Date().toISOString(), cgu_version: VERSION_CGU } },
          }),
        );
        if (data.session) {
          onConnecte(data.session);
          return;
        }
        if (data.user && !data.user.identities?.length) throw new Error("already registered");
        setConfirmation(adresse);
      }
      setOccupe(false);
    } catch (err) {
      setErreur(messageErreurAuth(texteErreur(err)));
      setOccupe(false);
    }
  };

  if (confirmation !== null) {
    return (
      <CadreCompte onRevoir={onRevoir}>
        <div className={`${styles.carteCompte} ${styles.confirmation}`}>
          <Icone nom="mail" taille={28} />
          <h1>Vérifie ta boîte mail</h1>
          <p>
            On t'a envoyé un lien à <strong>{confirmation}</strong>. Clique dessus pour activer ton compte, puis reviens ici pour te
            connecter.
          </p>
          <p className="doux">Rien reçu après quelques minutes ? Regarde dans les courriers indésirables.</p>
          <Bouton
            variante="principal"
            taille="large"
            onClick={() => {
              setConfirmation(null);
              changerOnglet("connexion");
            }}
          >
            J'ai confirmé, me connecter
          </Bouton>
        </div>
      </CadreCompte>
    );
  }

  return (
    <CadreCompte onRevoir={onRevoir}>
      <form className={styles.carteCompte} onSubmit={envoyer}>
        <h1>{creation ? "Crée ton compte" : "Content de te revoir"}</h1>
        <p className="doux">
          {creation ? "Ensuite, tu crées ton entreprise ou tu rejoins ton équipe." : "Connecte-toi pour retrouver ton équipe."}
        </p>
        <Onglets
          valeur={onglet}
          onChange={changerOnglet}
          options={[
            { id: "connexion", nom: "Se connecter" },
            { id: "creation", nom: "Créer un compte" },
          ]}
        />
        {creation && (
          <Champ label="Ton nom">
            <input name="nom" required autoFocus placeholder="Prénom Nom" value={nom} onChange={(e) => setNom(e.target.value)} />
          </Champ>
        )}
        <Champ label="E-mail">
          <input
            name="email"
            type="email"
            required
            autoFocus={!creation}
            placeholder="camille@ton-entreprise.fr"
            value={email}
            onChange={(e) => setEmail(e.target.value)}
          />
        </Champ>
        <Champ label="Mot de passe" aide={creation ? "8 caractères minimum." : undefined}>
          <input
            name="mot-de-passe"
            type="password"
            required
            minLength={creation ? 8 : 1}
            autoComplete={creation ? "new-password" : "current-password"}
            value={motDePasse}
            onChange={(e) => setMotDePasse(e.target.value)}
          />
        </Champ>
        {!creation && (
          <>
            <Bouton variante="discret" onClick={() => setNote((v) => !v)}>
              Mot de passe oublié ?
            </Bouton>
            {note && <p className={`${styles.noteOubli} doux`}>{NOTE_OUBLI}</p>}
          </>
        )}
        {creation && (
          <label className={styles.caseCgu}>
            <input type="checkbox" name="cgu" checked={accepte} onChange={(e) => setAccepte(e.target.checked)} />
            <span>
              J'accepte les{" "}
              <a
                href="#"
                onClick={(e) => {
                  e.preventDefault();
                  void ouvrirPageLegale("cgu");
                }}
              >
                conditions d'utilisation
              </a>{" "}
              et la{" "}
              <a
                href="#"
                onClick={(e) => {
                  e.preventDefault();
                  void ouvrirPageLegale("confidentialite");
                }}
              >
                politique de confidentialité
              </a>
              .
            </span>
          </label>
        )}
        {erreur && (
          <p className={styles.erreurCompte} role="alert">
            {erreur}
          </p>
        )}
        <Bouton type="submit" variante="principal" taille="large" disabled={occupe}>
          {occupe ? "Un instant…" : creation ? "Créer mon compte" : "Se connecter"}
        </Bouton>
      </form>
    </CadreCompte>
  );
}
