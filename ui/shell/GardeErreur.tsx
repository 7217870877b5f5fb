// Wraps the whole interface: a crash while drawing shows the recovery screen and is journaled.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { journaliserErreur } from "./journal";

interface Etat {
  erreur: Error | null;
}

const styles = {
  ecran: {
    position: "fixed",
    inset: 0,
    display: "flex",
    alignItems: "center",
    justifyContent: "center",
    background: "#0E0E10",
    color: "#F4F4F5",
    fontFamily: "Urbanist, -apple-system, sans-serif",
    padding: 24,
  },
  colonne: { display: "flex", flexDirection: "column", gap: 14, maxWidth: 520, width: "100%" },
  titre: { fontWeight: 700, fontSize: 22, margin: 0 },
  texte: { color: "#A1A1AA", fontSize: 14.5, margin: 0 },
  message: {
    fontFamily: "monospace",
    fontSize: 12,
    color: "#A1A1AA",
    whiteSpace: "pre-wrap",
    maxHeight: 160,
    overflow: "auto",
    margin: 0,
  },
  bouton: {
    height: 38,
    padding: "0 16px",
    borderRadius: 10,
    border: "none",
    background: "#F4F4F5",
    color: "#18181B",
    fontWeight: 700,
    alignSelf: "flex-start",
    cursor: "pointer",
  },
} as const;

export class GardeErreur extends Component<{ children?: ReactNode }, Etat> {
  state: Etat = { erreur: null };

  static getDerivedStateFromError(erreur: unknown): Etat {
    return { erreur: erreur instanceof Error ? erreur : new Error(String(erreur)) };
  }

  componentDidCatch(erreur: unknown, info: ErrorInfo): void {
    const origine = erreur instanceof Error ? erreur : new Error(String(erreur));
    const journalisee = new Error(origine.message);
    journalisee.stack = `${origine.stack ?? ""}\n${info.componentStack ?? ""}`;
    journaliserErreur(journalisee, "écran");
  }

  render() {
    const { erreur } = this.state;
    if (!erreur) return this.props.children;
    return (
      <div style={styles.ecran} role="alert">
        <div style={styles.colonne}>
          <h1 style={styles.titre}>Vestrio a rencontré un problème</h1>
          <p style={styles.texte}>Rien n'est perdu. Recharge la fenêtre ; si ça recommence, l'erreur est gardée pour être corrigée.</p>
          <pre style={styles.message}>{erreur.message}</pre>
          <button type="button" style={styles.bouton} onClick={() => window.location.reload()}>
            Recharger
          </button>
        </div>
      </div>
    );
  }
}
