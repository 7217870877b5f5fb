// The team page's dialogs: inviting by e-mail, a new access code and the code made, the temporary
// password shown once.
import { useState } from "react";
import { Bouton, Champ, Modale, toast, useAction, useContexte } from "../../kit";
import { creerCode, inviter } from "./ecritures";
import { adresseValable, DUREES_CODE } from "./regles";
import styles from "./equipe.module.css";

const message = (e: unknown) => (e instanceof Error ? e.message : String(e));

export function copier(texte: string): void {
  void navigator.clipboard.writeText(texte).then(
    () => toast("Copié"),
    (e: unknown) => toast(message(e)),
  );
}

function ChoixRole({ valeur, onChange }: { valeur: "admin" | "membre"; onChange: (r: "admin" | "membre") => void }) {
  return (
    <select value={valeur} onChange={(e) => onChange(e.target.value as "admin" | "membre")}>
      <option value="membre">Membre</option>
      <option value="admin">Admin</option>
    </select>
  );
}

export function ModaleInvitation({ entrepriseId, onFini, onFermer }: { entrepriseId: string; onFini: () => void; onFermer: () => void }) {
  const { entreprise } = useContexte();
  const [adresse, setAdresse] = useState("");
  const [role, setRole] = useState<"admin" | "membre">("membre");
  const { enCours, agir } = useAction(message);
  async function envoyer() {
    const invite = await agir(
      () => inviter(entrepriseId, adresse, role),
      "Invitation enregistrée : la personne rejoint l'équipe en créant son compte avec cet " +
        "e-mail, ou en acceptant l'invitation si elle en a déjà un",
    );
    if (!invite) return;
    setAdresse("");
    onFini();
  }
  return (
    <Modale
      titre={`Inviter dans ${entreprise?.nom ?? ""}`}
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" disabled={!adresseValable(adresse) || enCours} onClick={() => void envoyer()}>
          Inviter
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <Champ label="E-mail">
          <input type="email" value={adresse} autoFocus onChange={(e) => setAdresse(e.target.value)} />
        </Champ>
        <Champ label="Rôle" aide="Un admin peut inviter des gens et modifier les infos de l'entreprise.">
          <ChoixRole valeur={role} onChange={setRole} />
        </Champ>
      </div>
    </Modale>
  );
}

export function ModaleNouveauCode({ entrepriseId, onFini, onFermer }: { entrepriseId: string; onFini: () => void; onFermer: () => void }) {
  const [role, setRole] = useState<"admin" | "membre">("membre");
  const [jours, setJours] = useState(7);
  const [unique, setUnique] = useState(true);
  const { enCours, agir } = useAction(message);
  const [code, setCode] = useState<string | null>(null);
  async function creer() {
    await agir(async () => {
      setCode(await creerCode(entrepriseId, role, jours, unique));
      onFini();
    });
  }
  if (code) {
    return (
      <Modale
        titre="Code créé"
        onFermer={onFermer}
        pied={
          <Bouton variante="principal" onClick={onFermer}>
            OK
          </Bouton>
        }
      >
        <div className={styles.grandTexte}>
          <strong>{code}</strong>
          <Bouton icone="copier" onClick={() => copier(code)}>
            Copier
          </Bouton>
        </div>
        <p className="doux">
          Donne ce code à la personne. Elle l'entre dans Vestrio › « Rejoindre une équipe », après avoir créé son compte. Sa demande arrive
          ensuite en haut de cette page.
        </p>
      </Modale>
    );
  }
  return (
    <Modale
      titre="Nouveau code d'accès"
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" disabled={enCours} onClick={() => void creer()}>
          Créer le code
        </Bouton>
      }
    >
      <div className={styles.formulaire}>
        <Champ label="Rôle de la personne">
          <ChoixRole valeur={role} onChange={setRole} />
        </Champ>
        <Champ label="Valable">
          <select value={jours} onChange={(e) => setJours(Number(e.target.value))}>
            {DUREES_CODE.map(([n, nom]) => (
              <option key={n} value={n}>
                {nom}
              </option>
            ))}
          </select>
        </Champ>
        <label className={styles.interrupteur}>
          <input type="checkbox" checked={unique} onChange={(e) => setUnique(e.target.checked)} />
          <span>
            <strong>Pour une seule personne</strong>
            <span className="doux">Le code ne marche qu'une fois.</span>
          </span>
        </label>
      </div>
    </Modale>
  );
}

export function ModaleMotDePasse({ nom, mdp, onFermer }: { nom: string; mdp: string; onFermer: () => void }) {
  return (
    <Modale
      titre={`Mot de passe provisoire de ${nom}`}
      onFermer={onFermer}
      pied={
        <Bouton variante="principal" onClick={onFermer}>
          OK
        </Bouton>
      }
    >
      <div className={styles.grandTexte}>
        <strong>{mdp}</strong>
        <Bouton icone="copier" onClick={() => copier(mdp)}>
          Copier
        </Bouton>
      </div>
      <p>Donne-le à {nom} : il se connecte avec, puis le change dans Réglages › Mon compte. Il ne sera plus affiché après.</p>
      <p className="doux">Son ancien mot de passe ne marche plus.</p>
    </Modale>
  );
}
